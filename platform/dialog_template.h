// A dialog laid out by its owner as plain data: controls with names, kinds, texts
// and rectangles in dialog units. A library that cannot link the toolkit (a solver
// library) registers the template of its progress box under the box's kind; the
// toolkit backend builds the window from it when that kind is opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brel {

struct DialogControl {
  enum class Kind { Label, Field, Bar, Button, Picture };
  std::string name;  // how the box's calls address it; empty for fixed labels
  Kind kind = Kind::Label;
  std::string text;  // UTF-8
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  bool rightAligned = false;  // fields
  bool bordered = false;      // fields
  bool hidden = false;        // shown later through ProgressBox::ShowControl
};

struct DialogTemplate {
  std::string font;  // face name; the backend falls back to a gothic face it has
  int pointSize = 9;
  int width = 0, height = 0;  // dialog units
  std::vector<DialogControl> controls;

  const DialogControl* Find(const std::string& name) const;
};

// Dialog units are drawn for the 9-point gothic face at 96 dpi: a character cell
// of 6 x 12 pixels, a quarter of its width and an eighth of its height per unit.
constexpr double kPixelsPerDialogUnitX = 1.5;
constexpr double kPixelsPerDialogUnitY = 1.5;
int DialogUnitsToPixelsX(int units);
int DialogUnitsToPixelsY(int units);
// Inner pixel size of a picture control: its rectangle less the sunken frame.
constexpr int kPictureFrame = 2;
int PictureClientWidth(const DialogControl& picture);
int PictureClientHeight(const DialogControl& picture);

// Registering a kind again replaces its template. Safe from any thread.
void RegisterDialogTemplate(const std::string& kind, DialogTemplate layout);
std::optional<DialogTemplate> FindDialogTemplate(const std::string& kind);

}  // namespace brel
