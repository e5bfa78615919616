// The small dialogs through which the edit steps ask for values, as plain data.
// A dialog widget shows the members, reformats a box when it loses the focus,
// and takes the boxes back with Take...() on OK; a refusal names the box that
// gets the focus and the message to show.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/model/document.h"
#include "main/model/project_record.h"
#include "main/view/edit_mode.h"

// Why the boxes could not be taken: the box (control id) that gets the focus.
struct BoxRefusal {
  int control = 0;
  std::string message;  // UTF-8
};

// A box's text as a number; a refusal when it is none (or outside [lo, hi] when
// a range is given).
std::optional<BoxRefusal> TakeBoxValue(int control, std::string_view text, double& value);
std::optional<BoxRefusal> TakeBoxValueInRange(int control, std::string_view text, double lo, double hi,
                                              double& value);
// Two boxes; neither value is taken unless both are numbers.
std::optional<BoxRefusal> TakeBoxPair(int firstControl, std::string_view firstText, double& first,
                                      int secondControl, std::string_view secondText, double& second);

// "線分選択": the reflection kind of a line or a run, with every kind's reflectivity.
struct CLineSelectDlg {
  static constexpr int kFirstBox = 1066;  // reflectivity boxes 1066..1075, rows 1..10
  static constexpr int kFirstRadio = 1003;
  std::array<double, kReflectKinds> m_dReflectivity{};
  int m_nKind = -1;  // row index 0..9; -1 none chosen

  void CopyFrom(const CBrel_Inf& inf, int kind);
  // Takes the ten boxes; each must hold a number in [0, 1].
  std::optional<BoxRefusal> Take(const std::array<std::string, kReflectKinds>& boxes);
  void CopyTo(CBrel_Inf& inf) const;
};

// "地盤高設定": the boundary choice and the ground heights at both ends of a
// terrain or auxiliary line.
struct CGroundHeightDlg {
  static constexpr int kStartBox = 1078;
  static constexpr int kEndBox = 1008;
  double m_dStartHeight = 0.0;
  double m_dEndHeight = 0.0;
  int m_nChoice = -1;            // 0 ground heights, 1 boundary valid, 2 boundary invalid
  bool m_bStartEditable = true;
  bool m_bEndEditable = true;
  std::array<bool, 3> m_bRadioEnabled{true, true, true};
  // What the heights shown are when one end had none of its own; else empty.
  std::string m_strHeightNote;
  // For a run: which survey points START and END are; else empty.
  std::string m_strRunNote;

  // Presets choice, heights and enabling from the edit mode (50, 55, 58, 130,
  // 133), the picked line and the two picked points. Each end shows its
  // point's ground height; an end that no height-giving line has given one yet
  // shows the other end's, when that one has.
  void OnInitDialog(const CBrel_WinDoc& doc, EditMode editMode, int pickLine, int firstPoint, int secondPoint);
  // The two height boxes are usable only for the ground-height choice.
  bool StartBoxEnabled() const { return m_nChoice == 0 && m_bStartEditable; }
  bool EndBoxEnabled() const { return m_nChoice == 0 && m_bEndEditable; }
  std::optional<BoxRefusal> Take(std::string_view start, std::string_view end);
};

// "角度・距離指定": a new point at a distance and a clockwise angle from a line.
struct CAngleDistanceDlg {
  static constexpr int kDistanceBox = 1005;
  static constexpr int kAngleBox = 1006;
  double m_dDistance = 0.0;
  double m_dAngle = 0.0;
  std::optional<BoxRefusal> Take(std::string_view distance, std::string_view angle);
};

// "透過率設定".
struct CTransmissivityDlg {
  static constexpr int kBox = 1005;
  double m_dTransmissivity = 0.0;
  std::optional<BoxRefusal> Take(std::string_view text);
};

// The drawing styles a reflection kind can take in drawings, by index.
const std::vector<std::string>& LineStyleNames();

// "反射率設定": every kind's reflectivity and drawing style.
struct CReflectivityDlg {
  static constexpr int kFirstBox = 1066;
  std::array<double, kReflectKinds> m_dReflectivity{};
  std::array<int, kReflectKinds> m_nStyle{};

  void CopyFrom(const CBrel_Inf& inf);
  void CopyTo(CBrel_Inf& inf) const;
  std::optional<BoxRefusal> Take(const std::array<std::string, kReflectKinds>& boxes);
};

// "地盤高設定" of a depth line: one height.
struct CGroundHeightValueDlg {
  static constexpr int kBox = 1032;
  double m_dHeight = 0.0;
  std::optional<BoxRefusal> Take(std::string_view text);
};

// One length whose meaning follows the edit mode (stretch, move, measure, offset).
struct CValueInputDlg {
  static constexpr int kBox = 1005;
  double m_dValue = 0.0;

  struct Texts {
    std::string caption;
    std::string label;
    bool editable;
    bool cancelShown;
  };
  static Texts TextsFor(EditMode editMode);
  // The box was left: the value is taken, rounded to 3 decimals and shown again.
  std::optional<BoxRefusal> OnValueLeft(std::string_view text, std::string& shown);
  std::optional<BoxRefusal> Take(std::string_view text);
};

// "点追加" / "点座標編集": a point by its coordinates.
struct CPointAddDlg {
  static constexpr int kXBox = 1005;
  static constexpr int kYBox = 1006;
  double m_dX = 0.0;
  double m_dY = 0.0;

  struct Texts {
    std::string caption;
    std::string ok;
    std::string cancel;
  };
  // Edit mode 101 edits a picked point's coordinates; every other mode adds points.
  static Texts TextsFor(EditMode editMode);
  std::optional<BoxRefusal> OnBoxLeft(int control, std::string_view text, std::string& shown);
  std::optional<BoxRefusal> Take(std::string_view x, std::string_view y);
  // "登録": adds a survey point at (X, Y) unless a point in use lies within 0.1;
  // returns its slot, or -1 when nothing was added. Marks the document modified.
  int Register(CBrel_WinDoc& doc) const;
};

// Box texts as a dialog shows them after losing the focus.
std::string ReflectivityText(double value);   // "%.2f"
std::string ThreeDecimalsText(double value);  // "%.3lf"
