/*
 * Gives each constructed Object, copies included, a fresh life token and a rising id.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {

namespace {
std::atomic<std::uint64_t> g_nextId{1};
}

Object::Object() : _life(std::make_shared<char>(0)), _id(g_nextId++) {}
Object::Object(const Object&) : Object() {}
Object::~Object() = default;

}  // namespace engine
