#pragma once
// The game's authored dialogue, read with the scene: every .json file of the
// dialogue folder holds named blocks, each with its lines in the nine
// subtitle languages:
//   { "blocks": { "WendelSpeechOne": { "english": ["...", ...], "chinese": [...], ... } } }
// A file that cannot be read, is not that shape, holds text that is not UTF-8
// or a block without English lines is refused with a message naming the file,
// the block and the line; the scene does not start on it.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "game/story/SpeechBlock.h"

namespace frostrail {

class DialogueLibrary {
 public:
  // Every .json of the folder, in name order. False at the first bad file.
  bool LoadFolder(const std::filesystem::path& dir, std::string* error);
  bool LoadFile(const std::filesystem::path& file, std::string* error);
  // `fileName` only names the text in messages and block names.
  bool LoadText(std::string_view fileName, std::string_view text, std::string* error);

  // Null when there is no such block.
  SpeechBlockPtr Find(std::string_view block) const;
  // The block, or null with a message naming the file set and the block.
  SpeechBlockPtr Require(std::string_view block, std::string* error) const;
  const std::map<std::string, SpeechBlockPtr, std::less<>>& blocks() const { return _blocks; }

 private:
  std::map<std::string, SpeechBlockPtr, std::less<>> _blocks;
};

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view s);
// Code points of valid UTF-8 text.
std::size_t CodePointCount(std::string_view s);

}  // namespace frostrail
