// objects.json: houses with their doors, items, props, metal plates, volumes,
// and the local points of the train and the monster.
#include "scenes/map/MapFiles.h"

#include <cstdio>

namespace scenes::mapfile {

namespace {

// A box's size: every side above zero and within what the map holds.
bool ReadSize(Reader& r, const json& o, const std::string& e, Vec3* out) {
  // From here on `*out` already holds the size, even if a side is refused below, so callers must
  // go by the return value.
  if (!r.Vec(o, "size", e, out)) return false;
  for (int k = 0; k < 3; ++k) {
    if (!((*out)[k] > 0 && (*out)[k] <= kMaxObjectSize)) {
      r.Fail(e, "\"size\" must lie within 0.." + Reader::Number(kMaxObjectSize) + " m along each side");
      return false;
    }
  }
  return true;
}

// Position of an entry: "place", or "route" + "distance", or "x" and "z".
bool ReadPosition(Reader& r, const MapData& m, const json& o, const std::string& e, Vec3* out) {
  // An absent height means 0, while a bad one refuses the whole entry.
  float height = 0;
  if (o.contains("height") && !r.NumIn(o, "height", e, &height, -kMaxHeight, kMaxHeight)) return false;
  std::string placeName;
  // The first form present decides and the others are not looked at: an entry with both "place"
  // and "x" takes the place.
  if (o.contains("place")) {
    if (!r.Str(o, "place", e, &placeName)) return false;
    // The place's y is used as it stands. LoadPlaces leaves it at 0 and CheckPlaces sets it from
    // the ground, so CheckPlaces has to run before this for the result to sit at ground level.
    const Place* p = m.FindPlace(placeName);
    if (!p) {
      r.Fail(e, "unknown place \"" + placeName + "\"");
      return false;
    }
    *out = p->position + Vec3(0, height, 0);
    return true;
  }
  if (o.contains("route")) {
    std::string routeName;
    float dist = 0;
    // The single & evaluates both reads, so a missing route and a missing distance are reported in
    // one run. The other loaders use it for the same reason.
    if (!(r.Str(o, "route", e, &routeName) & r.Num(o, "distance", e, &dist))) return false;
    const Route* route = m.FindRoute(routeName);
    if (!route) {
      r.Fail(e, "unknown route \"" + routeName + "\"");
      return false;
    }
    // Both ends of the route are allowed: 0 and exactly route->length pass.
    if (dist < 0 || dist > route->length) {
      r.Fail(e, "distance is beyond the route");
      return false;
    }
    *out = route->PointAt(dist) + Vec3(0, height, 0);
    return true;
  }
  float x = 0, z = 0;
  if (!(r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z))) return false;
  // Num sets no bounds on x and z, so this test has to come before the ground height is looked up.
  if (!m.terrain.Inside(x, z)) {
    r.Fail(e, "lies outside the map");
    return false;
  }
  *out = GroundPoint(m, x, z, height);
  return true;
}

// Points and boxes are stored as written, with no ground height added, because they are local to
// their owner. Problems are only reported: what could be read stays in `*lp`.
void LoadLocalPoints(Reader& r, const json& o, const std::string& e, LocalPoints* lp) {
  r.Str(o, "name", e, &lp->name);
  if (const json* pts = r.Object(o, "points", e)) {
    for (auto it = pts->begin(); it != pts->end(); ++it) {
      // Vec looks its value up by key, so each point is wrapped in an object with the single key
      // "p"; the entry text carries the point's real name into the message.
      json wrap = {{"p", it.value()}};
      Vec3 v;
      if (r.Vec(wrap, "p", e + ": points \"" + it.key() + "\"", &v)) lp->points[it.key()] = v;
    }
  }
  // Adds one box to lp->boxes if centre and size are both readable and every side is above zero.
  // The name is optional here.
  auto readBox = [&](const json& b, const std::string& be) {
    LocalPoints::Box box;
    r.Str(b, "name", be, &box.name, false);
    if (r.Vec(b, "center", be, &box.center) & r.Vec(b, "size", be, &box.size)) {
      if (box.size.x <= 0 || box.size.y <= 0 || box.size.z <= 0) {
        r.Fail(be, "size must be positive");
      } else {
        lp->boxes.push_back(box);
      }
    }
  };
  if (const json* dets = r.Array(o, "detectors", e, false, 64)) {
    for (std::size_t i = 0; i < dets->size(); ++i) readBox((*dets)[i], Reader::EntryName(e + ": detectors", i, (*dets)[i]));
  }
  // Both volumes join the detectors in lp->boxes, so only the fixed name set here tells them
  // apart.
  for (const auto& [key, name] : {std::pair{"contactVolume", "ContactVolume"}, std::pair{"ramVolume", "RamVolume"}}) {
    if (const json* cv = r.Object(o, key, e, false)) {
      // The document is const, so the name is put into a copy, where it replaces any "name" the
      // file gives.
      json named = *cv;
      named["name"] = name;
      readBox(named, e + ": " + key);
    }
  }
}

// These sets are matched exactly, including case. A new door kind, surface or callback has to be
// added here, or LoadObjects reports every entry that uses it.
const std::set<std::string> kDoorKinds = {"single", "double", "slide", "bigHinged", "shootable"};
const std::set<std::string> kSurfaces = {"snow", "wood", "metal"};
// Shared by items and milestone triggers.
const std::set<std::string> kCallbacks = {
    "OnMilestoneProgressTriggered",      "OnTutorialStepSevenCallbackEvent",   "OnTutorialStepEightCallbackEvent",
    "PrepareForSecondAutoStopTrigger",   "OnPlayerFoundFirstKey",              "OnPlayerFoundMetalPlatesBox",
    "OnPlayerPickedUpRocketsLaunchersBox", "OnPlayerPickedUpMetalPlatesBoxTwo"};

}  // namespace

// Callers in this file test terrain.Inside(x, z) first, so the grid is asked only about points on
// the map.
Vec3 GroundPoint(const MapData& m, float x, float z, float height) {
  return {x, m.terrain.GridHeight(x, z) + height, z};
}

// Positions are resolved as entries are read, so places, routes, rail height and ground grid must
// already be in `m`. A bad entry does not stop the rest, which means `m` may be partly filled when
// r.ok() is false.
void LoadObjects(Reader& r, MapData& m) {
  const json& d = r.doc();
  std::set<std::string> names;
  for (const Place& p : m.places) names.insert(p.name);  // objects and places share one name space
  if (const json* list = r.Array(d, "houses", "houses", true, kMaxGroundShapes)) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("houses", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      House h;
      float x = 0, z = 0;
      bool ok = r.Str(o, "name", e, &h.name) & r.Num(o, "x", e, &x) & r.Num(o, "z", e, &z) &
                ReadSize(r, o, e, &h.size);
      r.Num(o, "yaw", e, &h.yaw, false);
      r.Str(o, "floor", e, &h.floor, false);
      r.Bool(o, "safeZone", e, &h.safeZone);
      r.Bool(o, "hiddenAtStart", e, &h.hiddenAtStart);
      // Reported without clearing `ok`: the house is still stored, and r.ok() carries the failure.
      // The floor is checked even when the file gives none, so House's default must be in
      // kSurfaces too.
      if (!kSurfaces.count(h.floor)) r.Fail(e, "unknown floor \"" + h.floor + "\"");
      if (const json* door = r.Object(o, "door", e)) {
        std::string de = e + ": door";
        ok &= r.Str(*door, "name", de, &h.door.name);
        r.Str(*door, "side", de, &h.door.side, false);
        r.Str(*door, "kind", de, &h.door.kind, false);
        // NumIn returns false for an absent width as well as for a bad one, and the contains test
        // turns the absent case back into success. With no width the result is false | true, so
        // the default is kept; with 0.05 it is false | false, and the house is dropped.
        ok &= r.NumIn(*door, "width", de, &h.door.width, 0.1f, kMaxObjectSize, false) |
              !door->contains("width");
        ok &= r.NumIn(*door, "height", de, &h.door.height, 0.1f, kMaxObjectSize, false) |
              !door->contains("height");
        r.IntIn(*door, "hits", de, &h.door.hits, 1, 100000, false);
        if (!kDoorKinds.count(h.door.kind)) r.Fail(de, "unknown kind \"" + h.door.kind + "\"");
        if (h.door.side != "south" && h.door.side != "north") r.Fail(de, "side must be \"south\" or \"north\"");
        // Equality counts as too large: a door 2 m wide needs a house with size.x above 2. The
        // width is held against size.x because only the south and north sides are accepted.
        if (h.door.width >= h.size.x || h.door.height >= h.size.y) r.Fail(de, "is larger than its wall");
        // The door claims its name before the house does, so a house named like its own door is
        // refused further down.
        if (ok && !UniqueName(r, names, de, h.door.name)) ok = false;
      } else {
        ok = false;
      }
      if (!ok) continue;
      if (!m.terrain.Inside(x, z)) {
        r.Fail(e, "lies outside the map");
        continue;
      }
      h.position = GroundPoint(m, x, z, 0);
      if (UniqueName(r, names, e, h.name)) m.houses.push_back(h);
    }
  }
  // Item ids have a set of their own, so an id may equal the name of some object.
  std::set<std::string> ids;
  if (const json* list = r.Array(d, "items", "items")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("items", i, o);
      if (!o.is_object()) {
        r.Fail(e, "is not an object");
        continue;
      }
      ItemDesc it;
      bool ok = r.Str(o, "name", e, &it.name) & r.Str(o, "itemUniqueID", e, &it.itemUniqueID) &
                r.Str(o, "itemName", e, &it.itemName) & r.Str(o, "kind", e, &it.kind);
      r.Str(o, "keyItem", e, &it.keyItem, false);
      r.Str(o, "callback", e, &it.callback, false);
      r.Str(o, "group", e, &it.group, false);
      r.Bool(o, "hiddenAtStart", e, &it.hiddenAtStart);
      // Called even when a field above failed, so position problems show up in the same run.
      ok &= ReadPosition(r, m, o, e, &it.position);
      if (it.kind != "collectible" && it.kind != "lockedBox") r.Fail(e, "unknown kind \"" + it.kind + "\"");
      if (it.kind == "lockedBox" && it.keyItem.empty()) r.Fail(e, "a locked box needs \"keyItem\"");
      if (!it.callback.empty() && !kCallbacks.count(it.callback)) r.Fail(e, "unknown callback \"" + it.callback + "\"");
      // A repeated id is reported, but the item still goes on to the name check and can be stored.
      if (ok && !ids.insert(it.itemUniqueID).second) r.Fail(e, "itemUniqueID \"" + it.itemUniqueID + "\" is used twice");
      if (ok && UniqueName(r, names, e, it.name)) m.items.push_back(it);
    }
  }
  if (const json* list = r.Array(d, "props", "props")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("props", i, o);
      PropDesc p;
      if (!o.is_object() || !(r.Str(o, "name", e, &p.name) & r.Str(o, "kind", e, &p.kind))) continue;
      r.Num(o, "yaw", e, &p.yaw, false);
      r.IntIn(o, "count", e, &p.count, 0, kMaxRocks, false);
      // The && order matters: a prop whose position is refused never claims its name.
      if (ReadPosition(r, m, o, e, &p.position) && UniqueName(r, names, e, p.name)) m.props.push_back(p);
    }
  }
  if (const json* plates = r.Object(d, "plates", "plates")) {
    std::string prefix;
    // Metres above the ground, used when the file gives no height.
    float height = 0.3f;
    r.Str(*plates, "prefix", "plates", &prefix);
    r.NumIn(*plates, "height", "plates", &height, -kMaxHeight, kMaxHeight, false);
    if (const json* spots = r.Array(*plates, "spots", "plates")) {
      for (std::size_t i = 0; i < spots->size(); ++i) {
        Vec2 p;
        std::string what = "spots[" + std::to_string(i) + "]";
        if (!r.XZ((*spots)[i], "plates", what.c_str(), &p)) continue;
        if (!m.terrain.Inside(p.x, p.y)) {
          r.Fail("plates", what + " lies outside the map");
          continue;
        }
        char buf[24];
        // The number comes from the index in the list, not from the count of stored plates, so a
        // refused spot leaves a gap and the others keep their names. Index 0 gives "01" and index
        // 99 gives "100"; 24 bytes hold any 64-bit index.
        std::snprintf(buf, sizeof buf, "%02zu", i + 1);
        Plate pl{prefix + buf, GroundPoint(m, p.x, p.y, height)};
        if (UniqueName(r, names, "plates " + what, pl.name)) m.plates.push_back(pl);
      }
    }
  }
  if (const json* list = r.Array(d, "volumes", "volumes")) {
    for (std::size_t i = 0; i < list->size(); ++i) {
      const json& o = (*list)[i];
      std::string e = Reader::EntryName("volumes", i, o);
      VolumeDesc v;
      if (!o.is_object() || !(r.Str(o, "name", e, &v.name) & r.Str(o, "kind", e, &v.kind) &
                              ReadSize(r, o, e, &v.size))) {
        continue;
      }
      r.Bool(o, "train", e, &v.train);
      r.Int(o, "milestone", e, &v.milestone, false);
      r.Str(o, "callback", e, &v.callback, false);
      r.Str(o, "surface", e, &v.surface, false);
      r.Num(o, "yaw", e, &v.yaw, false);
      if (!ReadPosition(r, m, o, e, &v.center)) continue;
      // The position read so far is the bottom of the box, so half its height is added to get the
      // centre. On a route the box starts railHeight lower: with size.y 4 and a railHeight of 0.5,
      // the centre rises by 1.5.
      v.center.y += v.size.y * 0.5f - (o.contains("route") ? m.rails.railHeight : 0.0f);
      if (v.kind == "milestoneTrigger") {
        if (v.callback.empty()) r.Fail(e, "a milestone trigger needs \"callback\"");
        else if (!kCallbacks.count(v.callback)) r.Fail(e, "unknown callback \"" + v.callback + "\"");
        // Like the callback checks, this only reports; of the checks on kind, only an unknown one
        // keeps the volume out of the list.
        if (v.milestone < 1 || v.milestone > 17) r.Fail(e, "milestone must be 1..17");
      } else if (v.kind == "footstepZone") {
        if (!kSurfaces.count(v.surface)) r.Fail(e, "unknown surface \"" + v.surface + "\"");
      } else if (v.kind != "safeZone" && v.kind != "boundary") {
        r.Fail(e, "unknown kind \"" + v.kind + "\"");
        continue;
      }
      if (UniqueName(r, names, e, v.name)) m.volumes.push_back(v);
    }
  }
  // Volumes that come with the houses and the bridge.
  for (const House& h : m.houses) {
    // The inner box keeps 0.3 m clear of each wall and 0.4 m of the top. A house of 10 x 4 x 8
    // gives 9.4 x 3.6 x 7.4, with its centre 1.8 above h.position, so the box still stands on the
    // floor.
    Vec3 inner = h.size - Vec3(0.6f, 0.4f, 0.6f);
    Vec3 c = h.position + Vec3(0, inner.y * 0.5f, 0);
    if (h.safeZone) m.volumes.push_back({"SafeZone_" + h.name, "safeZone", c, inner, h.yaw, "", false, 0, ""});
    // Every stored house gets a footstep zone with its own floor surface, while the safe zone
    // above depends on the flag. Both turn with the house's yaw.
    m.volumes.push_back({"Footsteps_" + h.name, "footstepZone", c, inner, h.yaw, h.floor, false, 0, ""});
  }
  if (const json* t = r.Object(d, "train", "train")) LoadLocalPoints(r, *t, "train", &m.train);
  if (const json* t = r.Object(d, "monster", "monster")) LoadLocalPoints(r, *t, "monster", &m.monster);
  // The points the story uses, and those the scene builder turns into cab controls and camera shots.
  for (const char* needed : {"CabSpot", "CabLanding", "FollowPoint1", "FollowPoint2", "AttackPoint1", "AttackPoint2",
                             "BeforeJumpLeftSide", "JumpTargetLeftSide", "InsideTrainParent", "InTrainPosOne",
                             "BeforeGettingInTrain", "GunPlatformCam", "TrainFrontView", "EnginesSwitch",
                             "AccelerationLever", "EmergencyBrakesLever", "UpgradesCase", "WeaponRack",
                             "GunPlatformSpot", "GetInSpotLeft", "GetInSpotRight", "TutoStepNineCam",
                             "WendelEndingCam"}) {
    // Tests what was stored, so a point that is present but malformed is reported twice: once by
    // Vec and once here as missing.
    if (!m.train.points.count(needed)) r.Fail("train", std::string("missing point \"") + needed + "\"");
  }
  if (!m.monster.points.count("FrontViewCam")) r.Fail("monster", "missing point \"FrontViewCam\"");
  if (m.train.boxes.empty()) r.Fail("train", "needs at least one detector");
}

}  // namespace scenes::mapfile
