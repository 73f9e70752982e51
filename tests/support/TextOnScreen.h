#pragma once
// Whether a label a render test captured can be read: the label's text is
// drawn alone, on the CPU, with the UI font at the place, size and line
// breaks the UI drew it, and compared with the ink found there in the frame.
// Clean text follows that drawing closely; garbled glyphs, a wrong atlas or
// a missing label do not.
#include <gtest/gtest.h>

#include "engine/render/Png.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/UIText.h"

namespace testsupport {

struct TextLikeness {
  // Correlation of the frame's ink with the text drawn alone, best of a few
  // pixels' shift: about 0.8 and more for clean text, far lower for garbage.
  float match = 0;
  // Ink found over ink expected: far from 1 when glyphs are missing or smeared.
  float coverage = 0;
};

TextLikeness MeasureTextLikeness(const engine::PixelImage& shot, const engine::UISystem& ui,
                                 const engine::UIText& label);

// Passes when the label is laid out and reads as its text in `shot`.
::testing::AssertionResult TextReadable(const engine::PixelImage& shot, const engine::UISystem& ui,
                                        const engine::UIText& label);

}  // namespace testsupport
