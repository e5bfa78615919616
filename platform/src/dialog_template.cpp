/*
 * Keeps one process-wide registry of dialog layouts by kind, guarded by a mutex, and converts
 * dialog units to pixels for their controls. FindDialogTemplate hands out a copy, so a later
 * registration leaves what a caller holds unchanged.
 */
#include "platform/dialog_template.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace brel {
namespace {

std::mutex g_mutex;

std::map<std::string, DialogTemplate>& Templates() {
  static std::map<std::string, DialogTemplate> templates;
  return templates;
}

}  // namespace

const DialogControl* DialogTemplate::Find(const std::string& name) const {
  // An empty name matches no control, even one with an empty name; the first match wins.
  for (const DialogControl& c : controls)
    if (!name.empty() && c.name == name) return &c;
  return nullptr;
}

int DialogUnitsToPixelsX(int units) { return static_cast<int>(std::lround(units * kPixelsPerDialogUnitX)); }
int DialogUnitsToPixelsY(int units) { return static_cast<int>(std::lround(units * kPixelsPerDialogUnitY)); }

// The frame comes off both sides of the converted width, with zero as the floor.
int PictureClientWidth(const DialogControl& picture) {
  return std::max(0, DialogUnitsToPixelsX(picture.width) - 2 * kPictureFrame);
}

int PictureClientHeight(const DialogControl& picture) {
  return std::max(0, DialogUnitsToPixelsY(picture.height) - 2 * kPictureFrame);
}

void RegisterDialogTemplate(const std::string& kind, DialogTemplate layout) {
  std::lock_guard lock(g_mutex);
  // Registering a kind again replaces its layout.
  Templates()[kind] = std::move(layout);
}

std::optional<DialogTemplate> FindDialogTemplate(const std::string& kind) {
  std::lock_guard lock(g_mutex);
  auto it = Templates().find(kind);
  if (it == Templates().end()) return std::nullopt;
  return it->second;
}

}  // namespace brel
