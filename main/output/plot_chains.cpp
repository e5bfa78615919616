/*
 * Joins clipped contour segments into chains and labels them: ChainLabels enters each segment as
 * an edge between PaperVertices and keeps its height under the same edge number, and Write has
 * PaperChains walk the chains and label their ends. Walk builds the capped incidence lists once,
 * then FindStart picks each unused start and NextEdge chooses the way on at every vertex, until no
 * start is left.
 */
#include "main/output/plot_chains.h"

#include "main/model/geometry.h"
#include "platform/numbers.h"

namespace brel::output {

int PaperVertices::Vertex(CPointD paper, int point, bool clipped) {
  // Only unclipped ends are shared; a clipped end always gets a new vertex and is never entered in
  // byPoint_, so VertexOf does not find it.
  if (!clipped) {
    const int known = VertexOf(point);
    if (known >= 0) return known;
  }
  points_.push_back(paper);
  const int v = Count() - 1;
  if (!clipped) byPoint_.emplace(point, v);
  return v;
}

int PaperVertices::VertexOf(int point) const {
  const auto found = byPoint_.find(point);
  return found == byPoint_.end() ? -1 : found->second;
}

void PaperChains::Walk(const std::function<void(const Chain&)>& take) {
  // A vertex records its first edges only, as many as the rule lets count.
  const std::size_t most = rule_ == ChainRule::kIsobath ? 2 : 32;
  // Edges past the cap at a vertex stay out of its list, so they neither raise its degree nor can
  // be turned into there.
  incident_.assign(vertices_.Count(), {});
  for (int e = 0; e < static_cast<int>(edges_.size()); ++e)
    for (int v : edges_[e])
      if (incident_[v].size() < most) incident_[v].push_back(e);
  std::vector<char> used(edges_.size(), 0);

  Chain chain;
  StartSearch search;
  while (FindStart(used, search, chain)) {
    int current = chain.edges.front(), s = chain.path.front();
    int m = Other(current, s);
    chain.path.push_back(m);
    for (;;) {
      used[current] = 1;
      // Degree 1 is an open end; the chain stops with back still -1.
      if (incident_[m].size() <= 1) break;
      const int next = NextEdge(current, s, m);
      // A used next edge means the walk closed a ring or reached a chain walked before; back
      // records it for the labelling.
      if (used[next]) {
        chain.back = next;
        break;
      }
      s = m;
      m = Other(next, s);
      current = next;
      chain.edges.push_back(current);
      chain.path.push_back(m);
    }
    take(chain);
  }
}

bool PaperChains::FindStart(const std::vector<char>& used, StartSearch& at, Chain& chain) const {
  const auto degree = [this](int v) { return incident_[v].size(); };
  const int count = static_cast<int>(edges_.size());
  // Both pass and from live in `at`, so each call resumes at the edge of the last start, which is
  // used by then and skipped.
  for (; at.pass < 2; ++at.pass, at.from = 0)
    for (int e = at.from; e < count; ++e) {
      if (used[e]) continue;
      const int a = edges_[e][0], b = edges_[e][1];
      int start;
      if (at.pass == 0) {
        if (degree(a) != 1 && degree(b) != 1) continue;
        start = degree(a) == 1 ? a : b;
        chain.labelStart = true;
      } else if (rule_ == ChainRule::kIsobath) {
        // Under the isobath rule any unused edge with a recorded end starts a walk at its first
        // vertex.
        if (degree(a) < 1 && degree(b) < 1) continue;
        start = a;
        chain.labelStart = true;
      } else {
        if (degree(a) != 2 && degree(b) != 2) continue;
        start = degree(a) == 2 ? a : b;
        chain.labelStart = false;
      }
      at.from = e;
      chain.path.assign(1, start);
      chain.edges.assign(1, e);
      chain.back = -1;
      return true;
    }
  return false;
}

int PaperChains::NextEdge(int current, int s, int m) const {
  const std::vector<int>& at = incident_[m];
  // At degree 2 the only way on is the other edge.
  if (at.size() == 2) return at[0] == current ? at[1] : at[0];
  const CPointD pm = vertices_.At(m), ps = vertices_.At(s);
  int best = -1;
  double bestAngle = 0.0;
  for (int e : at) {
    if (e == current) continue;
    const CPointD pw = vertices_.At(Other(e, m));
    const double angle = AngleBetween(pm.x, pm.y, pw.x, pw.y, ps.x, ps.y);
    if (best < 0 || angle < bestAngle) {
      best = e;
      bestAngle = angle;
    }
  }
  // With no other edge recorded the result is current, already used, so the walk stops there.
  return best < 0 ? current : best;
}

void ChainLabels::AddEdge(CPointD a, int pointA, bool clippedA, CPointD b, int pointB, bool clippedB,
                          double height) {
  PaperVertices& vertices = chains_.Vertices();
  const int va = vertices.Vertex(a, pointA, clippedA);
  chains_.AddEdge(va, vertices.Vertex(b, pointB, clippedB));
  heights_.push_back(height);
}

void ChainLabels::Write(PlotWriter& plot, int layer) {
  chains_.Walk([&](const PaperChains::Chain& chain) {
    const int first = chain.edges.front();
    // A chain started at an open end or an isobath ring is labelled at its start; an isobath ring
    // gets no second label.
    if (chain.labelStart) Label(plot, layer, first, chain.path[0], chain.path[1], true);
    const int end = chain.path.back();
    if (chain.back < 0)
      Label(plot, layer, chain.edges.back(), chain.path[chain.path.size() - 2], end, false);
    else if (chain.back == first && chains_.Rule() == ChainRule::kDepthCheck)
      Label(plot, layer, first, end, chains_.Other(first, end), true);  // a ring, labelled where it closes
  });
}

void ChainLabels::Label(PlotWriter& plot, int layer, int edge, int s, int m, bool atS) const {
  // A height of 12.345 gives the text "12.3".
  const Cp932String text = Cp932String::FromBytes(Format("%2.1f", heights_[edge]));
  const CPointD ps = chains_.Vertices().At(s), pm = chains_.Vertices().At(m);
  // The end with the smaller x becomes p1 so the text reads left to right; the flag passed is true
  // exactly when the labelled vertex is p2.
  const bool leftToRight = ps.x < pm.x;
  const CPointD p1 = leftToRight ? ps : pm, p2 = leftToRight ? pm : ps;
  const TextPlacement t =
      PltTextAtSegmentEnd(p1.x, p1.y, p2.x, p2.y, leftToRight != atS, static_cast<int>(text.size()), 1.0, -1.0);
  plot.PltText(t.x, t.y, 2.0, 2.0, text, t.angle, layer);
}

}  // namespace brel::output
