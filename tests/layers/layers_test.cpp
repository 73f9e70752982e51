// The layers point one way (app -> scenes -> game -> sdk -> engine), and the
// game sees only engine types, so every game rule stays testable headless.
// This reads every source file's includes and names each one that breaks that.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rule {
  const char* folder;     // sources under it
  const char* forbidden;  // may not include what this matches
  const char* why;
};

// Platform libraries: only engine/ (and app/) may name them.
constexpr const char* kPlatform =
    R"(^(SDL2?/|SDL[_.]|GL/|epoxy/|bullet/|btBullet|BulletCollision/|BulletDynamics/|LinearMath/|)"
    R"(recastnavigation/|Detour|Recast|AL/|imgui|backends/imgui|curl/|openssl/))";

const Rule kRules[] = {
    {"game", kPlatform, "game/ sees only engine types"},
    {"sdk", kPlatform, "sdk/ sees only engine types"},
    {"engine", R"(^(game|scenes|app|sdk)/)", "engine/ never depends on what is built on it"},
    {"sdk", R"(^(game|scenes|app)/)", "sdk/ sits below the game"},
    {"game", R"(^(scenes|app)/)", "game/ sits below the scenes"},
    {"scenes", R"(^app/)", "scenes/ sit below the app"},
    // Inside the game: the publishing services know nothing of the story,
    // the story and its props nothing of the menus and the tutorial, and the
    // shared pieces and the content nothing of anyone.
    {"game/services", R"(^game/(?!services/|common/))", "game/services/ sits below the rest of the game"},
    {"game/story", R"(^game/(menus|tutorial)/)", "the story does not know the menus or the tutorial"},
    {"game/world", R"(^game/(menus|tutorial)/)", "the world's props do not know the menus or the tutorial"},
    {"game/common", R"(^game/(?!common/))", "game/common/ is shared by every game folder"},
    {"game/content", R"(^game/(?!content/))", "game/content/ is data the game folders read"},
};

// The included names of a source text: what stands between <> or "" after #include.
std::vector<std::string> Includes(const std::string& text) {
  static const std::regex include(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<std::string> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::smatch m;
    const std::string line = text.substr(start, end - start);
    if (std::regex_search(line, m, include)) out.push_back(m[1]);
    start = end + 1;
  }
  return out;
}

// "file: includes <name> (why)" for each include that breaks a rule.
std::vector<std::string> Violations(const std::string& relPath, const std::string& text) {
  std::vector<std::string> out;
  for (const Rule& r : kRules) {
    const std::string prefix = std::string(r.folder) + "/";
    if (relPath.rfind(prefix, 0) != 0) continue;
    const std::regex forbidden(r.forbidden);
    for (const std::string& inc : Includes(text)) {
      if (std::regex_search(inc, forbidden)) out.push_back(relPath + ": includes " + inc + " (" + r.why + ")");
    }
  }
  return out;
}

}  // namespace

TEST(Layers, TheCheckCatchesEachKindOfBreach) {
  struct Case {
    const char* path;
    const char* text;
    bool breach;
  } cases[] = {
      {"game/player/A.cpp", "#include <SDL2/SDL.h>\n", true},
      {"game/player/A.cpp", "#include <SDL.h>\n", true},
      {"game/x/A.h", "  #  include <GL/gl.h>\n", true},
      {"game/x/A.h", "#include <epoxy/gl.h>\n", true},
      {"game/x/A.h", "#include <btBulletDynamicsCommon.h>\n", true},
      {"game/x/A.h", "#include <LinearMath/btVector3.h>\n", true},
      {"game/x/A.h", "#include <recastnavigation/DetourNavMesh.h>\n", true},
      {"game/x/A.h", "#include <AL/al.h>\n", true},
      {"game/x/A.h", "#include \"imgui.h\"\n", true},
      {"game/x/A.h", "#include <curl/curl.h>\n", true},
      {"game/x/A.h", "#include <openssl/evp.h>\n", true},
      {"engine/core/A.cpp", "#include \"game/player/Player.h\"\n", true},
      {"engine/ui/A.cpp", "#include \"scenes/snow/SnowScene.h\"\n", true},
      {"engine/ui/A.cpp", "#include \"app/Options.h\"\n", true},
      {"game/x/A.cpp", "#include \"scenes/map/MapData.h\"\n", true},
      {"game/services/ads/A.cpp", "#include \"game/director/GameplayManager.h\"\n", true},
      {"game/services/promo/A.cpp", "#include \"game/menus/MenuText.h\"\n", true},
      {"game/story/A.cpp", "#include \"game/menus/TrainUpgradesUIManager.h\"\n", true},
      {"game/world/A.cpp", "#include \"game/tutorial/ForcedTutorial.h\"\n", true},
      {"game/common/A.h", "#include \"game/player/Item.h\"\n", true},
      {"game/content/A.cpp", "#include \"game/common/GameLog.h\"\n", true},
      // Allowed.
      {"game/services/ads/A.cpp", "#include \"game/services/config/AllGameMetaData.h\"\n#include \"game/common/GameLog.h\"\n",
       false},
      {"game/story/A.cpp", "#include \"game/director/GameplayManager.h\"\n", false},
      {"game/x/A.cpp", "#include \"engine/physics/Physics.h\"\n#include <glm/glm.hpp>\n#include <vector>\n", false},
      {"engine/physics/A.cpp", "#include <btBulletDynamicsCommon.h>\n", false},
      {"engine/ui/A.cpp", "#include \"engine/ui/UIGame.h\"\n", false},  // a name with "game" inside
      {"app/main.cpp", "#include \"scenes/SnowScene.h\"\n#include <SDL.h>\n", false},
      {"game/x/A.cpp", "// #include <SDL.h> in a comment line does not start with #\n", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!Violations(c.path, c.text).empty(), c.breach) << c.path << ": " << c.text;
  }
}

TEST(Layers, NoSourceFileIncludesAcrossTheLayers) {
  const fs::path root = FROSTRAIL_SOURCE_DIR;
  std::vector<std::string> found;
  std::size_t scanned = 0;
  for (const char* top : {"engine", "sdk", "game", "scenes"}) {
    if (!fs::exists(root / top)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / top)) {
      if (!e.is_regular_file()) continue;
      const std::string ext = e.path().extension().string();
      if (ext != ".h" && ext != ".hpp" && ext != ".cpp" && ext != ".cc" && ext != ".inl") continue;
      std::ifstream in(e.path(), std::ios::binary);
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (auto& v : Violations(fs::relative(e.path(), root).generic_string(), text)) found.push_back(v);
      ++scanned;
    }
  }
  ASSERT_GT(scanned, 0u) << "no sources under " << root;
  std::string list;
  for (auto& v : found) list += "  " + v + "\n";
  EXPECT_TRUE(found.empty()) << found.size() << " includes cross the layers:\n" << list;
}
