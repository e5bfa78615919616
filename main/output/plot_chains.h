// Contours drawn segment by segment on the sheet, joined again into chains on
// paper: the vertices the segments share, the walk along every chain, and the
// height labels at the ends of every chain.
#pragma once

#include "main/model/points.h"
#include "main/output/plot_writer.h"

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace brel::output {

// Paper vertices of clipped segments. An end the clip left in place is the
// vertex of its data point, shared by every segment that reaches that point; an
// end the clip moved onto the frame is a vertex of its own.
class PaperVertices {
 public:
  int Vertex(CPointD paper, int point, bool clipped);
  // The vertex of a data point, or -1 when it has none yet.
  int VertexOf(int point) const;
  CPointD At(int v) const { return points_[v]; }
  int Count() const { return static_cast<int>(points_.size()); }

 private:
  std::unordered_map<int, int> byPoint_;
  std::vector<CPointD> points_;
};

// How chains are found and labelled.
enum class ChainRule {
  // Isobaths: at most two edges count at a vertex; rings are found by any edge
  // left and labelled once where their walk starts.
  kIsobath,
  // Depth-check contours: up to 32 edges count at a vertex and a walk reaching a
  // branch turns into the edge at the smallest counter-clockwise angle from the
  // one it came along; rings are found at vertices of degree 2 and labelled when
  // the walk comes back to their first edge.
  kDepthCheck,
};

// Segments on paper as edges between paper vertices, walked chain by chain.
class PaperChains {
 public:
  explicit PaperChains(ChainRule rule) : rule_(rule) {}

  ChainRule Rule() const { return rule_; }
  PaperVertices& Vertices() { return vertices_; }
  const PaperVertices& Vertices() const { return vertices_; }
  // The segment between vertices a and b; edges are numbered in this order.
  void AddEdge(int a, int b) { edges_.push_back({a, b}); }
  int Other(int edge, int v) const { return edges_[edge][0] == v ? edges_[edge][1] : edges_[edge][0]; }

  // One walk: path[0] is where it starts, path[i + 1] the vertex it reaches
  // along edges[i].
  struct Chain {
    std::vector<int> path;
    std::vector<int> edges;
    // The rule labels the chain where it starts.
    bool labelStart = false;
    // The walked edge the walk came back to at path.back(), or -1 when
    // path.back() is an open end.
    int back = -1;
  };
  // Hands every chain to `take` in the order the rule finds them; each edge a
  // vertex records is walked once.
  void Walk(const std::function<void(const Chain&)>& take);

 private:
  // Where the search for chain starts stands: pass 0 looks for open ends, pass 1
  // for the rings the rule finds. Degrees are fixed and edges only become used,
  // so an edge a pass stepped over never qualifies for it later.
  struct StartSearch {
    int pass = 0, from = 0;
  };
  // The chain's first edge and the vertex it starts at, searched on from `at`;
  // false when none is left.
  bool FindStart(const std::vector<char>& used, StartSearch& at, Chain& chain) const;
  // The edge a walk arriving at m along `current` from s goes on with.
  int NextEdge(int current, int s, int m) const;

  ChainRule rule_;
  PaperVertices vertices_;
  std::vector<std::array<int, 2>> edges_;
  std::vector<std::vector<int>> incident_;
};

// The label graph: every drawn segment is an edge carrying its height; each
// chain gets a "%2.1f" height label at its ends, 2 mm high, reading left to
// right along the end segment and straddling it.
class ChainLabels {
 public:
  explicit ChainLabels(ChainRule rule) : chains_(rule) {}

  void AddEdge(CPointD a, int pointA, bool clippedA, CPointD b, int pointB, bool clippedB, double height);
  void Write(PlotWriter& plot, int layer);

 private:
  // The label of `edge` at vertex s (atS) or at m.
  void Label(PlotWriter& plot, int layer, int edge, int s, int m, bool atS) const;

  PaperChains chains_;
  std::vector<double> heights_;
};

}  // namespace brel::output
