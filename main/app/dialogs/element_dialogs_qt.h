// The element dialogs' windows. Each shows its plain-data dialog, reformats a box
// when it loses the focus, and closes with OK only when the data take the boxes.
#pragma once

#include <functional>

#include "main/edit/element_dialogs.h"

#include <QRect>

class QWidget;

// Each returns true for OK (the data then hold the boxes), false for Cancel.
// The dialogs about lines open clear of `asksAbout`, the lines on the screen
// (global coordinates).
bool RunLineSelectDialog(QWidget* parent, CLineSelectDlg& dlg, const QRect& asksAbout = {});
bool RunGroundHeightDialog(QWidget* parent, CGroundHeightDlg& dlg, const QRect& asksAbout = {});
bool RunAngleDistanceDialog(QWidget* parent, CAngleDistanceDlg& dlg);
bool RunTransmissivityDialog(QWidget* parent, CTransmissivityDlg& dlg, const QRect& asksAbout = {});
// "初期値に設定" and "初期値に戻す" work on `startupDefaults`.
bool RunReflectivityDialog(QWidget* parent, CReflectivityDlg& dlg, CBrel_Inf& startupDefaults);
bool RunGroundHeightValueDialog(QWidget* parent, CGroundHeightValueDlg& dlg);
bool RunValueInputDialog(QWidget* parent, CValueInputDlg& dlg, EditMode editMode);
// In the add form "登録" calls `registerPoint` with the data taken and the dialog
// stays open; in mode 101 OK closes it.
bool RunPointAddDialog(QWidget* parent, CPointAddDlg& dlg, EditMode editMode,
                       const std::function<void(const CPointAddDlg&)>& registerPoint);
