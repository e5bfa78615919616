// The depth computation: turns a project's terrain model into the depth grid
// of its computation area (the digital map), the land outlines of its terrain
// blocks and a triangulation of the sea nodes.
//
// The geometry is done in a frame fixed by the project alone: the area's origin
// and rotation, a fixed centre and scale 1. The same project therefore always
// gives the same depths, whatever the view shows.
#pragma once

#include <filesystem>
#include <functional>

#include "main/compute/calc_progress.h"
#include "main/compute/depth_triangles.h"

class CSokuten;
class CLine;
class CBlock;
class CBlkXY;
class CCalArea;
class CBrel_Inf;
class CDigitalMap;
class CTriLine;
class CHCheckLine;

namespace brel {

// Fast gives byte for byte the same results as Plain, the straightforward form
// kept as the reference the benchmark and the tests compare against.
enum class DepthMethod { Fast, Plain };

// What the computation reads and the results it replaces. The caller (the
// document) owns every object and keeps them alive for the call.
struct DepthInputs {
  const CSokuten& points;  // positions and ground heights
  const CLine& lines;
  const CBlock& blocks;
  const CCalArea& area;
  CBrel_Inf& record;       // design tide, area rotation, edge-column switch; its state is set to 0
  CDigitalMap& map;
  CBlkXY& outlines;        // one land outline per terrain block
  CTriLine& edges;         // triangulation edges
  CellTriangles& triangles;
  CHCheckLine& heightCheck;  // gets the triangulation's depth range
  std::filesystem::path startupDirectory;  // where the "timecheck" log goes
  BusyFlag& busy;          // set for the whole run; a run does not start while it is set
  // Empties whatever else the project derived from its depths (wave results,
  // depth-check drawing, batch marker); called after the computation has
  // emptied the results above, at the start and on every failure. May be empty.
  std::function<void()> discardOtherResults = {};
  DepthMethod method = DepthMethod::Fast;
};

// Whether the depths of an area can be computed: the border rules need three
// nodes along each axis (two computed columns inside the edge columns when
// those count as land), and the nodes must lie apart. The depth command asks
// this before it asks to start, so what it accepts the computation accepts.
bool DepthAreaComputable(const CCalArea& area, const CBrel_Inf& record);

// Runs the whole computation behind a progress dialog titled "水深計算中".
// Returns 0 when the depth grid is in place, -1 when it was cancelled, refused
// (messages tell the user why) or is not possible; on -1 the results are empty
// and the record's computation state is 0. The caller sets state 1 on 0.
int ComputeDepths(const DepthInputs& in);

}  // namespace brel
