// Projects of the sibling wave-height (.hqw) and energy-method (.eqj) programs:
// their archives replace the document's conditions, survey points, line elements,
// terrain blocks and, for .hqw, computation area and averaging areas (from the
// companion .pvx file beside the archive).
//
// The archive is read and checked whole first. Only a sound archive empties the
// document and fills it; a file that cannot be opened or is damaged gets a
// message and leaves the open project as it was.
#pragma once

#include <filesystem>

#include "main/model/document.h"

// 0: the archive replaced the document's contents, which is marked modified; the
// caller turns the view frame to m_Inf.m_dRotation and fits the view. −1: not
// opened or damaged (a message was shown); the document is unchanged.
int ImportHqwFile(CBrel_WinDoc& doc, const std::filesystem::path& path);
int ImportEqjFile(CBrel_WinDoc& doc, const std::filesystem::path& path);

// The slot count of the point table of an imported .hqw project.
inline constexpr int kHqwPointSlots = 10000;
