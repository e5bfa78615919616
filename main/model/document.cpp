#include "main/model/document.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "main/model/area_frame.h"
#include "main/model/geometry.h"
#include "main/model/wave_direction.h"
#include "platform/files.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCurrentSchema = 3;
// Far above any project the program makes (a million points take 28 MB, a grid
// of 4 million nodes a companion of about 90 MB): a larger file is something
// else, and reading it whole would hold the window for long.
constexpr std::uintmax_t kMaxProjectFileBytes = std::uintmax_t{256} << 20;
constexpr std::uintmax_t kMaxCompanionBytes = std::uintmax_t{1} << 30;
constexpr double kLevelTolerance = 0.0001;
// Polygons with this many vertices or fewer are not areas (an open triangle).
constexpr int kMinAreaVertices = 3;

void ShowFileError(const std::string& text) { brel::ShowMessage(text, "ERROR", brel::MsgButtons::Ok, brel::MsgIcon::Error); }

// The files of data set `name` in `directory` that a Save As carries to the
// new name: the solver input, the data set, then the run's result files, the
// marker last (it is written for the table and the conditions copied before
// it).
std::vector<fs::path> DataSetFiles(const fs::path& directory, const std::string& name) {
  std::vector<fs::path> files{directory / (name + ".cal"), directory / (name + ".pnz")};
  for (fs::path& file : ResultFiles(directory, name)) files.push_back(std::move(file));
  return files;
}

// The project file and its companion archive end with the same stamp, taken from
// the companion's records, so a pair that was not saved together (a kill between
// the two renames of a save) is known when it is opened. Files without a stamp
// (written before it) pair with each other.
constexpr char kPairTag[] = "BRLPAIR1";
constexpr std::size_t kPairTagBytes = sizeof kPairTag - 1;
constexpr std::size_t kPairStampBytes = kPairTagBytes + 8;

std::string PairStampBytes(std::uint64_t stamp) {
  std::string bytes(kPairTag, kPairTagBytes);
  for (int k = 0; k < 8; ++k) bytes.push_back(static_cast<char>(stamp >> (8 * k)));
  return bytes;
}

std::optional<std::uint64_t> PairStampOf(const std::string& bytes) {
  if (bytes.size() < kPairStampBytes) return std::nullopt;
  const std::size_t at = bytes.size() - kPairStampBytes;
  if (bytes.compare(at, kPairTagBytes, kPairTag) != 0) return std::nullopt;
  std::uint64_t stamp = 0;
  for (int k = 0; k < 8; ++k)
    stamp |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + kPairTagBytes + k])) << (8 * k);
  return stamp;
}

}  // namespace

CBrel_WinDoc::CBrel_WinDoc(const DocumentContext& context) : context_(context) {
  m_CalArea.SetPitch(1.0);
  m_Sokuten.WatchSlots([this](int slot) { changes_.Tell({ElementChange{ElementTable::kPoints, slot}}); });
  m_Line.WatchSlots([this](int slot) { changes_.Tell({ElementChange{ElementTable::kLines, slot}}); });
}

bool CBrel_WinDoc::OnNewDocument() {
  const CBrel_Inf& d = context_.startupDefaults;
  CBrel_Inf& m = m_Inf;
  // Conditions and drawing settings come from the start-up defaults; the area
  // rotation, edge columns, repetitions, time step, remarks, drawing frame,
  // result drawing switches, annotations, map bases and state keep their
  // built-in defaults.
  m.m_nWaveModel = d.m_nWaveModel;
  m.m_nSuperposeOrder = d.m_nSuperposeOrder;
  m.m_dMagneticNorth = d.m_dMagneticNorth;
  m.m_dWaveHeight = d.m_dWaveHeight;
  m.m_dWavePeriod = d.m_dWavePeriod;
  m.m_dDesignTide = d.m_dDesignTide;
  m.m_dBreakGroundHeight = d.m_dBreakGroundHeight;
  m.m_dDeepGroundHeight = d.m_dDeepGroundHeight;
  m.m_strCompass = d.m_strCompass;
  m.m_nDirectionMode = d.m_nDirectionMode;
  m.m_dDirection = d.m_dDirection;
  m.m_dSmax = d.m_dSmax;
  m.m_dSpreadRight = d.m_dSpreadRight;
  m.m_dSpreadLeft = d.m_dSpreadLeft;
  m.m_nDirectionDivisions = d.m_nDirectionDivisions;
  m.m_nHeightDivisions = d.m_nHeightDivisions;
  m.m_nPeriodDivisions = d.m_nPeriodDivisions;
  m.m_nFullReflection = d.m_nFullReflection;
  m.m_nPaperSize = d.m_nPaperSize;
  m.m_nOrientation = d.m_nOrientation;
  m.m_nMarginTop = d.m_nMarginTop;
  m.m_nMarginBottom = d.m_nMarginBottom;
  m.m_nMarginRight = d.m_nMarginRight;
  m.m_nMarginLeft = d.m_nMarginLeft;
  m.m_nDrawHeight = d.m_nDrawHeight;
  m.m_nDrawWidth = d.m_nDrawWidth;
  m.m_nShowFileName = d.m_nShowFileName;
  m.m_nShowReflectivity = d.m_nShowReflectivity;
  m.m_nDepthContour = d.m_nDepthContour;
  m.m_nDepthContourValue = d.m_nDepthContourValue;
  m.m_nAreaGrid = d.m_nAreaGrid;
  m.m_nLandFill = d.m_nLandFill;
  m.m_nLandColor = d.m_nLandColor;
  m.m_nMouseTolerance = d.m_nMouseTolerance;
  m.m_dTabletTolerance = d.m_dTabletTolerance;
  m.m_dAverageTextSize = d.m_dAverageTextSize;
  m.m_dContourTextSize = d.m_dContourTextSize;
  m.m_dMapTextSize = d.m_dMapTextSize;
  m.m_nAverageMethod = d.m_nAverageMethod;
  std::copy(std::begin(d.m_dReflectivity), std::end(d.m_dReflectivity), std::begin(m.m_dReflectivity));
  std::copy(d.m_nLineStyle, d.m_nLineStyle + kReflectKinds, m.m_nLineStyle);
  std::copy(std::begin(d.m_nContourColor), std::end(d.m_nContourColor), std::begin(m.m_nContourColor));

  const CCalArea& a = context_.defaultArea;
  m_CalArea.SetOrigin(a.GetOrigin().x, a.GetOrigin().y);
  m_CalArea.SetCountY(a.GetCountY());
  m_CalArea.SetCountX(a.GetCountX());
  m_CalArea.SetPitch(a.GetPitch());
  return true;
}

namespace {

// The folder `path` leads to now, by its device and inode; none when it cannot be read.
std::optional<std::pair<std::uint64_t, std::uint64_t>> FolderIdentityOf(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino);
}

}  // namespace

void CBrel_WinDoc::SetPathName(const std::string& path) {
  m_strPath = path;
  folder_ = IsUntitled() ? std::nullopt : FolderIdentityOf(fs::absolute(path).parent_path());
}

bool CBrel_WinDoc::FolderStays(const char* caption, int heldFolder) const {
  if (IsUntitled()) return true;
  const fs::path folder = fs::absolute(m_strPath).parent_path();
  struct stat st {};
  const auto now = heldFolder < 0 ? FolderIdentityOf(folder)
                   : ::fstat(heldFolder, &st) == 0
                       ? std::optional(std::pair<std::uint64_t, std::uint64_t>(st.st_dev, st.st_ino))
                       : std::nullopt;
  if (!folder_ || now == folder_) return true;
  brel::ShowMessage(folder.string() +
                        " は、このﾌﾟﾛｼﾞｪｸﾄを開いた（保存した）ときのフォルダーではなくなっています（移動されたか、"
                        "別のフォルダーやリンクに置き換えられています）。\nそこには何も書きません。"
                        "ﾌﾟﾛｼﾞｪｸﾄは開き直すか、名前を付けて保存で保存先を選び直してください。",
                    caption, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return false;
}

fs::path CBrel_WinDoc::SavedPath() const { return IsUntitled() ? fs::path() : fs::path(m_strPath); }

fs::path CBrel_WinDoc::BasePath() const { return IsUntitled() ? fs::path() : brel::BaseName(m_strPath); }

fs::path CBrel_WinDoc::ResultMarkerFile() const {
  const fs::path base = BasePath();
  return ResultMarkerPath(base.parent_path(), base.filename().string());
}

// ---------------------------------------------------------------------------
// Project file

void CBrel_WinDoc::Serialize(CArchive& ar) {
  std::int32_t schema = kCurrentSchema;
  if (ar.IsStoring()) {
    ar << schema;
  } else {
    ar >> schema;
    if (schema < 0 || schema > kCurrentSchema)
      throw ArchiveError("ファイルの版 " + std::to_string(schema) + " は読めません");
  }
  m_Inf.Serialize(ar, schema);
  m_DepthContPara.Serialize(ar, schema);
  m_ResultContPara[0].Serialize(ar, schema);
  m_ResultContPara[1].Serialize(ar, schema);
  m_CalArea.Serialize(ar, schema);
  m_Sokuten.Serialize(ar, schema);
  m_Line.Serialize(ar, schema);
  if (ar.Checks()) {
    // Lines store only their end point indices; on loading their coordinates
    // come from the points.
    std::vector<std::pair<int, CLineZokusei>> lines;
    m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) { lines.emplace_back(slot, line); });
    for (auto& [slot, line] : lines) {
      const int s = line.GetStartIndex(), e = line.GetEndIndex();
      if (s < 0 || s >= m_Sokuten.GetCapacity() || e < 0 || e >= m_Sokuten.GetCapacity())
        throw ArchiveError("線 " + std::to_string(slot) + " が測点の表にない点を指しています");
      if (ar.IsStoring()) continue;
      const CPointD ps = m_Sokuten.GetAt(s).GetPoint(), pe = m_Sokuten.GetAt(e).GetPoint();
      line.SetStartPoint(ps.x, ps.y);
      line.SetEndPoint(pe.x, pe.y);
      m_Line.SetAt(slot, line);
    }
  }
  SerializeAveragePolygons(ar, schema);
  m_AveArea.Serialize(ar, schema);
  if (ar.IsLoading()) UpdateAverageLabels();
  m_Block.Serialize(ar, schema);
  m_BlkXY.Serialize(ar, schema);
}

void CBrel_WinDoc::SerializeAveragePolygons(CArchive& ar, int schema) {
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(m_AveArea.GetPolygonCount());
    CAveArea::Position pos = m_AveArea.GetHeadPosition();
    while (pos != CAveArea::kNoPosition) {
      const CPointList* polygon = m_AveArea.GetNext(pos);
      const int n = polygon ? polygon->GetCount() : 0;
      if (n <= kMinAreaVertices) {
        ar << static_cast<std::int32_t>(0);
        continue;
      }
      ar << static_cast<std::int32_t>(n);
      CPointList::Position v = polygon->GetHeadPosition();
      while (v != CPointList::kNoPosition) {
        CPointD p = polygon->GetNext(v);
        p.Serialize(ar, schema);
      }
    }
    return;
  }
  std::int32_t count = 0;
  ar >> count;
  ar.CheckCount(count, sizeof(std::int32_t));
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t n = 0;
    ar >> n;
    if (n <= kMinAreaVertices) continue;
    ar.CheckCount(n, 16);
    CPointD p;
    p.Serialize(ar, schema);
    auto polygon = std::make_unique<CPointList>(p);
    for (std::int32_t i = 1; i < n; ++i) {
      p.Serialize(ar, schema);
      polygon->AddTail(p);
    }
    m_AveArea.AddPolygon(std::move(polygon));
  }
  m_AveArea.SetCount(count);
}

// ---------------------------------------------------------------------------
// Companion archive

// Depths and results go straight into the solver's input: no NaN or infinity
// either way.
void CBrel_WinDoc::StoreCompanion(CArchive& ar) {
  ar.RefuseNonFinite();
  if (ar.Checks()) CheckCompanionIndices();
  ar << static_cast<std::int32_t>(kCurrentSchema);
  m_DigitalMap.Serialize(ar, kCurrentSchema);
  m_TriLine.Serialize(ar, kCurrentSchema);
  m_HCheckPoint.Serialize(ar, kCurrentSchema);
  m_HCheckLine.Serialize(ar, kCurrentSchema);
  m_ResultContGroup[0].Serialize(ar, kCurrentSchema);
  m_ResultContGroup[1].Serialize(ar, kCurrentSchema);
  for (int kind = 0; kind < 2; ++kind) {
    CollectContourLabels(kind);
    m_LabelPos.Serialize(ar, kCurrentSchema);
    m_LabelPos.SetCount(0);
    m_LabelPos.Free();
  }
  for (int kind = 0; kind < 2; ++kind) {
    CollectContourFlags(kind);
    m_HiddenPos.Serialize(ar, kCurrentSchema);
    m_HiddenPos.SetCount(0);
    m_HiddenPos.Free();
  }
  ar << m_nTriangles;
  for (std::int32_t v : m_pTriEdges) ar << v;
  for (std::int32_t v : m_pTriNodes) ar << v;
  for (std::int32_t v : m_pEdgeTriangles) ar << v;
}

void CBrel_WinDoc::LoadCompanion(CArchive& ar) {
  ar.RefuseNonFinite();
  std::int32_t schema = 0;
  ar >> schema;
  if (schema < 0 || schema > kCurrentSchema) throw ArchiveError("ファイルの版 " + std::to_string(schema) + " は読めません");
  m_DigitalMap.Serialize(ar, schema);
  m_TriLine.Serialize(ar, schema);
  m_HCheckPoint.Serialize(ar, schema);
  m_HCheckLine.Serialize(ar, schema);
  m_ResultContGroup[0].Serialize(ar, schema);
  m_ResultContGroup[1].Serialize(ar, schema);
  for (int kind = 0; kind < 2; ++kind) {
    m_LabelPos.Serialize(ar, schema);
    RestoreContourLabels(kind);
  }
  for (int kind = 0; kind < 2; ++kind) {
    m_HiddenPos.Serialize(ar, schema);
    RestoreContourFlags(kind);
  }
  std::int32_t triangles = 0;
  ar >> triangles;
  const std::int64_t edges = m_TriLine.GetCount();
  ar.CheckCount(static_cast<std::int64_t>(triangles) * 6 + edges * 2, sizeof(std::int32_t));
  AllocTriangles(triangles, static_cast<int>(edges));
  for (std::int32_t& v : m_pTriEdges) ar >> v;
  for (std::int32_t& v : m_pTriNodes) ar >> v;
  for (std::int32_t& v : m_pEdgeTriangles) ar >> v;
  CheckCompanionIndices();
}

void CBrel_WinDoc::CheckCompanionIndices() const {
  // Every stored index must name an existing edge, node or triangle.
  const std::int64_t edges = m_TriLine.GetCount();
  const std::int32_t triangles = m_nTriangles;
  const int nodes = m_DigitalMap.GetNodeCount();
  for (std::int32_t v : m_pTriEdges)
    if (v < 0 || v >= edges) throw ArchiveError("三角形の辺が辺の表の外を指しています");
  for (std::int32_t v : m_pTriNodes)
    if (v < 0 || v >= nodes) throw ArchiveError("三角形の頂点が節点の表の外を指しています");
  for (std::int32_t v : m_pEdgeTriangles)
    if (v < -1 || v >= triangles) throw ArchiveError("辺の三角形が三角形の表の外を指しています");
  if (!m_TriLine.NodesBelow(nodes)) throw ArchiveError("三角網の辺が節点の表の外を指しています");
  if (!m_HCheckLine.VerticesBelow(m_HCheckPoint.GetCount()))
    throw ArchiveError("水深ﾁｪｯｸの線分が頂点の表の外を指しています");
}

void CBrel_WinDoc::AllocTriangles(int triangles, int edges) {
  m_nTriangles = triangles;
  const auto n = static_cast<std::size_t>(std::max(triangles, 0));
  m_pTriEdges.assign(3 * n, 0);
  m_pTriNodes.assign(3 * n, 0);
  m_pTriDepthMin.assign(n, 0.0f);
  m_pTriDepthMax.assign(n, 0.0f);
  m_pTriResultMin.assign(n, 0.0f);
  m_pTriResultMax.assign(n, 0.0f);
  m_pEdgeTriangles.assign(2 * static_cast<std::size_t>(std::max(edges, 0)), -1);
}

void CBrel_WinDoc::FreeTriangles() {
  m_pTriDepthMin.clear();
  m_pTriDepthMax.clear();
  m_pTriResultMin.clear();
  m_pTriResultMax.clear();
  m_pEdgeTriangles.clear();
  m_pTriEdges.clear();
  m_pTriNodes.clear();
  m_nTriangles = 0;
}

// ---------------------------------------------------------------------------
// Contour text

std::string CBrel_WinDoc::ContourText() const {
  const AreaFrame frame(*this);
  const CContGroup& group = m_ResultContGroup[m_Inf.m_nValueKind == 1 ? 1 : 0];
  std::string text;
  for (int i = 0; i < group.GetLineCount(); ++i) {
    const double level = group.GetLevel(i);
    for (int j = 0; j < group.GetPointCount(i); ++j) {
      const CContPoint p = group.GetPoint(i, j);
      if (p.drawn == 0) continue;
      const CPointD w = frame.ToWorld(p.point.x, p.point.y);
      text += brel::Format("%f,%f,%f\r\n", w.x, w.y, level);
    }
  }
  return text;
}

// ---------------------------------------------------------------------------
// Save and open

bool CBrel_WinDoc::MayWrite(const char* caption, const fs::path& path) const {
  if (writer_.MayWrite(path.empty() ? SavedPath() : path)) return true;
  brel::ShowMessage(m_strPath + " は読み取り専用で開いています。名前を付けて保存してください。", caption,
                    brel::MsgButtons::Ok, brel::MsgIcon::Information);
  return false;
}

bool CBrel_WinDoc::OnSaveDocument(const fs::path& path) {
  if (!MayWrite("上書き保存", path)) return false;
  // Saved where it lies: not into whatever has taken its folder's name since.
  if (!IsUntitled() && fs::absolute(path).parent_path() == fs::absolute(m_strPath).parent_path() &&
      !FolderStays("上書き保存"))
    return false;
  const fs::path base = brel::BaseName(path);
  const fs::path brl = fs::path(base).concat(".brl");
  // A file the user made read-only is never replaced behind their back.
  for (const fs::path& target : {path, brl})
    if (brel::IsReadOnlyFile(target)) {
      ShowFileError(target.string() + " は読み取り専用のため保存できません。名前を付けて保存してください。");
      return false;
    }
  // Leftovers of killed saves go; a save of the same project that another
  // window or program is writing now is not disturbed.
  for (const fs::path& target : {path, brl})
    if (!brel::RemoveStagedLeftovers(target, brel::Links::kFollow)) {
      ShowFileError(path.string() + " は別のウィンドウかプログラムが保存している最中です。しばらくしてから保存し直してください。");
      return false;
    }
  std::string error;
  // Both archives check what they store with the loader's rules: a model that
  // would not open again is refused with the loader's message, and the files
  // on disk stay as they were.
  CArchive ar = CArchive::ForStoring();
  ar.CheckWhatIsStored();
  // The companion archive goes to its file as it is stored: a large grid is
  // never held a second time in memory.
  // The pair is the user's own: a link under its name is written through.
  std::optional<brel::StagedFile> companion = brel::StagedFile::Create(brl, &error, brel::Links::kFollow);
  std::uint64_t stamp = brel::kFnvSeed;  // the digest of the companion's records
  try {
    Serialize(ar);
    if (companion) {
      CArchive car = CArchive::ForStoringTo([&](std::string_view chunk) {
        stamp = brel::Fnv1a64(chunk, stamp);
        return companion->Append(chunk);
      });
      car.CheckWhatIsStored();
      StoreCompanion(car);
      car.Flush();
      companion->Append(PairStampBytes(stamp));
      if (!companion->Finish(&error)) companion.reset();
    }
  } catch (const ArchiveError& e) {
    m_LabelPos = CContHgtPos();
    m_HiddenPos = CContHgtPos();
    ShowFileError(path.string() + " を保存できませんでした。\n" + e.what());
    return false;
  }
  if (!companion) {
    ShowFileError(brl.string() + " を保存できませんでした。\n" + error);
    return false;
  }
  if (context_.contourTextSwitch != 0) {
    const fs::path cnt = fs::path(base).concat(".cnt");
    // The contour text is an export beside the project: a failure is reported
    // and the project itself is still saved.
    if (!brel::WriteFileAtomically(cnt, [&](std::ostream& out) { out << ContourText(); return true; }, &error))
      ShowFileError(cnt.string() + " を保存できませんでした。\n" + error);
  }
  auto project = brel::StagedFile::Write(path, ar.Bytes() + PairStampBytes(stamp), &error, brel::Links::kFollow);
  if (!project) {
    ShowFileError(path.string() + " を保存できませんでした。\n" + error);
    return false;
  }
  // Both files are complete on disk; put them in place, the project file last.
  if (!companion->Commit(&error) || !project->Commit(&error)) {
    ShowFileError(path.string() + " を保存できませんでした。\n" + error);
    return false;
  }
  fileState_ = brel::StampOf(path);
  m_bModified = false;
  return true;
}

bool CBrel_WinDoc::OnOpenDocument(const fs::path& path) {
  fileState_ = brel::StampOf(path);
  brel::ReadRefusal refusal = brel::ReadRefusal::kNone;
  std::optional<std::string> bytes = brel::ReadRegularFile(path, kMaxProjectFileBytes, &refusal);
  if (!bytes) {
    ShowFileError(brel::ReadRefusalText(path, refusal, kMaxProjectFileBytes));
    return false;
  }
  const std::optional<std::uint64_t> projectStamp = PairStampOf(*bytes);
  std::size_t trailing = 0;
  try {
    CArchive ar = CArchive::ForLoading(std::move(*bytes));
    Serialize(ar);
    trailing = ar.Remaining();
  } catch (const ArchiveError& e) {
    ShowFileError(path.string() + " は壊れているか、このプログラムのデータファイルではありません。\n" + e.what());
    return false;
  }
  SetPathName(path.string());

  // Whatever keeps the companion archive from being taken, the user's terrain
  // and conditions in the project file are kept: the derived data is dropped and
  // the depth computation has to be run again.
  auto withoutCompanion = [&](const std::string& why) {
    DropCompanionData();
    brel::ShowMessage(why + "水深計算からやり直してください。", "ファイルオープン", brel::MsgButtons::Ok,
                      brel::MsgIcon::Warning);
    return true;
  };
  const fs::path brl = fs::path(brel::BaseName(path)).concat(".brl");
  std::optional<std::string> companion = brel::ReadRegularFile(brl, kMaxCompanionBytes, &refusal);
  // The records end with the whole stamp or, in files written before it, with
  // nothing; anything else is a project file that lost its last bytes.
  const bool projectCut = projectStamp ? trailing != kPairStampBytes : trailing != 0;
  if (projectCut || (!projectStamp && companion && PairStampOf(*companion)))
    return withoutCompanion(path.string() + " は壊れています（ファイルの終わりが欠けています）。");
  if (!companion)
    return withoutCompanion(refusal == brel::ReadRefusal::kCannotOpen
                                ? brl.string() + " が見付かりません。"
                                : brel::ReadRefusalText(brl, refusal, kMaxCompanionBytes) + "\n");
  // Its grid need not match this project's area: it is not taken.
  if (PairStampOf(*companion) != projectStamp)
    return withoutCompanion(brl.string() + " はこのデータファイルと一緒に保存されたものではありません。");
  try {
    CArchive ar = CArchive::ForLoading(std::move(*companion));
    LoadCompanion(ar);
  } catch (const ArchiveError& e) {
    return withoutCompanion(brl.string() + " は壊れています（" + e.what() + "）。");
  }
  RebuildAfterOpen();
  return true;
}

void CBrel_WinDoc::DropCompanionData() {
  m_DigitalMap = CDigitalMap();
  m_TriLine = CTriLine();
  m_HCheckPoint = CHCheckPoint();
  m_HCheckLine = CHCheckLine();
  for (CContGroup& group : m_ResultContGroup) group = CContGroup();
  m_LabelPos = CContHgtPos();
  m_HiddenPos = CContHgtPos();
  FreeTriangles();
  m_Inf.m_nCalcState = 0;
}

std::pair<float, float> CBrel_WinDoc::CornerRange(int triangle, float (*value)(const CCalValue& node)) const {
  float low = 0, high = 0;
  for (int k = 0; k < 3; ++k) {
    const float v = value(m_DigitalMap.GetNode(m_pTriNodes[static_cast<std::size_t>(3 * triangle + k)]));
    if (k == 0) low = high = v;
    else if (v < low) low = v;
    else if (v > high) high = v;
  }
  return {low, high};
}

void CBrel_WinDoc::GiveUpProposedRanges() {
  // The range each value kind's results proposed: rounded outward to 0.01, the
  // display range from 0.
  const auto same = [](double a, double b) { return std::fabs(a - b) < 0.005; };
  for (int k = 0; k < 2; ++k) {
    const double low = std::floor(100.0 * m_DigitalMap.GetMinResult(k)) / 100.0;
    const double high = std::ceil(100.0 * m_DigitalMap.GetMaxResult(k)) / 100.0;
    CContPara& set = m_ResultContPara[k];
    if (same(set.GetMinLevel(), 0.0) && same(set.GetMaxLevel(), high)) {
      set.SetMinLevel(0.0);
      set.SetMaxLevel(0.0);
    }
    if (same(set.GetColorMin(), low) && same(set.GetColorMax(), high)) {
      set.SetColorMin(0.0);
      set.SetColorMax(0.0);
    }
  }
}

void CBrel_WinDoc::UpdateResultRanges() {
  GiveUpProposedRanges();
  m_DigitalMap.UpdateResultRange();
  for (int t = 0; t < m_nTriangles; ++t) {
    const auto [low, high] =
        CornerRange(t, [](const CCalValue& node) { return static_cast<float>(node.GetResult(0, 0.0)); });
    m_pTriResultMin[static_cast<std::size_t>(t)] = low;
    m_pTriResultMax[static_cast<std::size_t>(t)] = high;
  }
}

void CBrel_WinDoc::RebuildAfterOpen() {
  CDigitalMap& map = m_DigitalMap;
  const float pitch = static_cast<float>(map.GetPitch());
  if (map.GetNodeCount() > 0) {
    for (int r = 0; r < map.GetRowCount(); ++r)
      for (int c = 0; c < map.GetColumnCount(); ++c) {
        const int i = map.GetNodeIndex(r, c);
        if (i < 0) continue;
        CCalValue node = map.GetNode(i);
        node.SetPoint(static_cast<float>(c) * pitch, static_cast<float>(r) * pitch);
        map.SetNode(i, node);
      }
  }
  if (map.GetBoundaryCount() > 0) {
    for (int r = 0; r < map.GetRowCount(); ++r)
      for (int c = 0; c < map.GetColumnCount(); ++c) {
        const int i = map.GetNodeBoundary(r, c);
        if (i < 0) continue;
        CBndValue b = map.GetBoundary(i);
        b.SetPoint(static_cast<float>(c) * pitch, static_cast<float>(r) * pitch);
        map.SetBoundary(i, b);
      }
  }
  map.UpdateDepthRange();
  UpdateResultRanges();

  float lowest = 999999.0f, highest = -999999.0f;
  for (int t = 0; t < m_nTriangles; ++t) {
    const auto [dmin, dmax] = CornerRange(t, [](const CCalValue& node) { return node.GetDepth(); });
    m_pTriDepthMin[static_cast<std::size_t>(t)] = dmin;
    m_pTriDepthMax[static_cast<std::size_t>(t)] = dmax;
    lowest = std::min(lowest, dmin);
    highest = std::max(highest, dmax);
  }
  if (highest < lowest) lowest = highest = 0.0f;
  m_HCheckLine.SetMinHeight(lowest);
  m_HCheckLine.SetMaxHeight(highest);
  RecalcAverageValues();
}

CBrel_WinDoc::OpenOutcome CBrel_WinDoc::Open(const fs::path& path) {
  if (!writer_.ClaimToOpen(path)) return OpenOutcome::kDeclined;
  return OnOpenDocument(path) ? OpenOutcome::kOpened : OpenOutcome::kFailed;
}

bool CBrel_WinDoc::OpenToPrint(const fs::path& path) {
  writer_.OpenToRead();
  return OnOpenDocument(path);
}

ResultMarker CBrel_WinDoc::ResultMarkerBeside(const char* caption, std::optional<std::uint64_t> conditions) const {
  const fs::path base = fs::absolute(BasePath());
  const fs::path dir = base.parent_path();
  const std::string name = base.filename().string();
  const ResultMarker marker = CheckResultMarker(dir, name, conditions);
  if (!caption || !RefusesResults(marker)) return marker;
  // Named once while it stays as it is, with its table: the opening and every
  // ｺﾝﾀｰ発生 after it used to name it again.
  const ToldMarker now{marker, brel::StampOf(ResultMarkerPath(dir, name)), brel::StampOf(ResultTablePath(dir, name))};
  if (toldMarker_ == now) return marker;
  toldMarker_ = now;
  brel::ShowMessage(ResultMarkerRefusalText(dir, name, marker), caption, brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return marker;
}

bool CBrel_WinDoc::SheetShowsItsResults() const {
  if (IsUntitled() || m_Inf.m_nCalcState < 1) return true;
  const ResultMarker marker = ResultMarkerBeside("印刷");
  if (m_Inf.m_nCalcState != 2 && marker != ResultMarker::kVouches) return true;
  brel::ShowMessage(m_strPath + " の計算結果はまだ読み込まれていません。印刷しません。\n"
                        "Brel_Win で開いて ｺﾝﾀｰ発生 で結果を読み込み、上書き保存してから印刷してください。",
                    "印刷", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
  return false;
}

bool CBrel_WinDoc::MayOverwrite() const { return OneWriter::MayOverwrite(SavedPath(), fileState_); }

bool CBrel_WinDoc::Save() {
  return MayWrite("上書き保存") && FolderStays("上書き保存") && MayOverwrite() && OnSaveDocument(SavedPath());
}

std::string DataSetNameFault(const fs::path& path, const std::string& refused) {
  const std::string name = path.filename().string();
  const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7f; };
  const auto found = std::find_if(name.begin(), name.end(), control);
  if (found == name.end()) return {};
  const auto code = [](unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", c);
    return std::string(text);
  };
  const unsigned char c = static_cast<unsigned char>(*found);
  const std::string character = c == '\n'   ? "改行 (LF, 0x0A)"
                                : c == '\r' ? "改行 (CR, 0x0D)"
                                : c == '\t' ? "タブ (0x09)"
                                            : "制御文字 (" + code(c) + ")";
  // The name as the user can read it: each control character by its code.
  std::string shown;
  for (const char ch : name) {
    const unsigned char u = static_cast<unsigned char>(ch);
    shown += control(u) ? "<" + code(u) + ">" : std::string(1, ch);
  }
  return "ﾌｧｲﾙ名 " + shown + " に" + character +
         " が含まれています。計算結果の目印と計算中の印にはﾃﾞｰﾀ名を1行で書くため、この名前はそのまま書けません。\n" + refused +
         "。改行や制御文字を含まない名前を付けてください。";
}

std::optional<CBrel_Inf> ReadProjectRecord(const fs::path& path) {
  std::optional<std::string> bytes = brel::ReadRegularFile(path, kMaxProjectFileBytes);
  if (!bytes) return std::nullopt;
  try {
    CArchive ar = CArchive::ForLoading(std::move(*bytes));
    std::int32_t schema = 0;
    ar >> schema;
    if (schema < 0 || schema > kCurrentSchema) return std::nullopt;
    CBrel_Inf inf;
    inf.Serialize(ar, schema);
    return inf;
  } catch (const ArchiveError&) {
    return std::nullopt;
  }
}

bool CBrel_WinDoc::SaveAs(const fs::path& path) {
  if (const std::string fault = DataSetNameFault(path, "この名前では保存しません"); !fault.empty()) {
    brel::ShowMessage(fault, "名前を付けて保存", brel::MsgButtons::Ok, brel::MsgIcon::Warning);
    return false;
  }
  return writer_.SaveAs(path, [&] { return SaveUnderName(path); });
}

bool CBrel_WinDoc::SaveUnderName(const fs::path& path) {
  const bool hadPath = !IsUntitled();
  const fs::path oldBase = BasePath();
  if (!OnSaveDocument(path)) return false;
  SetPathName(path.string());
  const fs::path newBase = brel::BaseName(path);
  if (hadPath && oldBase == newBase) return true;
  // The new name's side files become this project's own: copies of the old
  // ones, and none where the old name has none (a result left there by another
  // project must never show as this one's). A marker of pending results names
  // its data set and table: the copy gets its own, for the copied table, and
  // only while the old one vouches for the old table.
  const std::string oldName = oldBase.filename().string(), newName = newBase.filename().string();
  const bool pending = hadPath && CheckResultMarker(oldBase.parent_path(), oldName) == ResultMarker::kVouches;
  const std::vector<fs::path> sources = DataSetFiles(oldBase.parent_path(), oldName);
  const std::vector<fs::path> targets = DataSetFiles(newBase.parent_path(), newName);
  for (std::size_t k = 0; k < targets.size(); ++k) {
    const fs::path& target = targets[k];
    std::error_code ec;
    for (fs::path other = brel::ResolveNoCase(target); fs::exists(other, ec); other = brel::ResolveNoCase(target))
      if (!fs::remove(other, ec)) break;
    if (ec) {
      brel::ShowMessage(brel::ResolveNoCase(target).string() + " を削除できませんでした。", "名前を付けて保存",
                        brel::MsgButtons::Ok, brel::MsgIcon::Warning);
      continue;
    }
    if (!hadPath) continue;
    const fs::path source = brel::ResolveNoCase(sources[k]);
    const bool marker = target.extension() == kResultMarkerExtension;
    if (marker ? !pending : !fs::exists(source, ec)) continue;
    std::string why;
    // The copy's marker vouches for the copied table and the copied conditions.
    if (marker ? !WriteResultMarker(newBase.parent_path(), newName, ConditionsOnDisk(newBase.parent_path(), newName))
               : !brel::CopyRegularFile(source, target, &why))
      brel::ShowMessage(source.string() + " をコピーできませんでした。" + (why.empty() ? "" : "\n" + why), "名前を付けて保存", brel::MsgButtons::Ok,
                        brel::MsgIcon::Warning);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Model upkeep

void CBrel_WinDoc::ResetContents() {
  m_Inf.SetDefaults();
  m_Sokuten.RemoveAll();
  m_Line.RemoveAll();
  m_Block.RemoveAll();
  m_CalArea.Reset();
  m_AveArea.RemoveAll();
}

double CBrel_WinDoc::NormalizeDirection() const {
  double v = TravelDirection(m_Inf) + 90.0;
  if (!std::isfinite(v)) return 0.0;
  // Brought into range by whole turns; a huge value would take forever by steps.
  if (std::fabs(v) > 1e6) v = std::fmod(v, 360.0);
  while (v < -1e-6) v = v + 360.0;
  while (v > 359.99999) v = v - 360.0;
  return v;
}

namespace {

// Calls f(k, polygon) for every averaging polygon of more than 3 vertices, k
// counting every polygon of the list.
template <class F>
void ForEachAreaPolygon(const CAveArea& areas, F&& f) {
  CAveArea::Position pos = areas.GetHeadPosition();
  for (int k = 0; pos != CAveArea::kNoPosition; ++k) {
    const CPointList* polygon = areas.GetNext(pos);
    if (polygon && polygon->GetCount() > kMinAreaVertices) f(k, polygon);
  }
}

}  // namespace

void CBrel_WinDoc::UpdateAverageValues() {
  const bool withValues = m_Inf.m_nCalcState == 3 && m_Inf.m_nAverageMethod != 0;
  const AreaFrame frame(*this);
  ForEachAreaPolygon(m_AveArea, [&](int k, const CPointList* polygon) {
    if (withValues)
      m_AveArea.SetValue(k, m_DigitalMap.AverageInPolygon(m_Inf.m_nValueKind, m_Inf.m_nAverageMethod, frame, polygon));
    m_AveArea.SetLabelPos(k, polygon);
  });
}

void CBrel_WinDoc::RecalcAverageValues() {
  if (m_Inf.m_nCalcState != 3 || m_Inf.m_nAverageMethod == 0) return;
  const AreaFrame frame(*this);
  ForEachAreaPolygon(m_AveArea, [&](int k, const CPointList* polygon) {
    m_AveArea.SetValue(k, m_DigitalMap.AverageInPolygon(m_Inf.m_nValueKind, m_Inf.m_nAverageMethod, frame, polygon));
  });
}

void CBrel_WinDoc::UpdateAverageLabels() {
  ForEachAreaPolygon(m_AveArea, [&](int k, const CPointList* polygon) { m_AveArea.SetLabelPos(k, polygon); });
}

void CBrel_WinDoc::RebuildPointLinks(int filter) {
  std::vector<std::pair<int, CSokutenZokusei>> points;
  m_Sokuten.ForEachInUse([&](int slot, const CSokutenZokusei& p) { points.emplace_back(slot, p); });
  for (auto& [slot, p] : points) {
    p.ClearLinks();
    m_Sokuten.SetAt(slot, p);
  }
  auto passes = [filter](int lineClass) {
    switch (filter) {
      case 1: return lineClass == 1;
      case 2: return lineClass == 0 || lineClass == 1;
      case 3: return lineClass == 3;
      case 4: return lineClass == 0 || lineClass == 3;
      case 5: return lineClass == 0 || lineClass == 2;
      default: return true;
    }
  };
  auto link = [&](int point, int line) {
    if (point < 0 || point >= m_Sokuten.GetCapacity()) return;
    CSokutenZokusei p = m_Sokuten.GetAt(point);
    p.AddLink(line);
    m_Sokuten.SetAt(point, p);
  };
  m_Line.ForEachInUse([&](int slot, const CLineZokusei& line) {
    if (!passes(line.GetLineClass())) return;
    link(line.GetStartIndex(), slot);
    link(line.GetEndIndex(), slot);
  });
}

void CBrel_WinDoc::InvalidateResults() {
  m_DigitalMap.Empty();
  m_BlkXY.RemoveAll();
  m_BlkXY.SetCount(0);
  m_TriLine.Free();
  m_TriLine.SetCount(0);
  m_HCheckPoint.Free();
  m_HCheckPoint.SetCount(0);
  m_HCheckLine.Free();
  m_HCheckLine.SetCount(0);
  m_HCheckLine.SetMinHeight(0.0f);
  m_HCheckLine.SetMaxHeight(0.0f);
  FreeTriangles();
  m_Inf.m_nCalcState = 0;
  // An untitled project has no side files, so there is no batch marker to drop.
  if (!IsUntitled()) {
    std::error_code ec;
    fs::remove(ResultMarkerFile(), ec);
  }
}

void CBrel_WinDoc::ClearWaveResults() {
  // The ranges the results going proposed go with them.
  GiveUpProposedRanges();
  CDigitalMap& map = m_DigitalMap;
  for (int i = 0; i < map.GetNodeCount(); ++i) map.SetResultMark(i, 0);
  map.SetWaveHeight(0.0);
  for (int i = 0; i < map.GetNodeCount(); ++i) {
    CCalValue node = map.GetNode(i);
    node.SetResult(0.0f);
    map.SetNode(i, node);
  }
  map.SetMinResult(0.0f);
  map.SetMaxResult(0.0f);
  for (int k = 0; k < m_AveArea.GetCount(); ++k) m_AveArea.SetValue(k, 0.0);
  std::fill(m_pTriResultMin.begin(), m_pTriResultMin.end(), 0.0f);
  std::fill(m_pTriResultMax.begin(), m_pTriResultMax.end(), 0.0f);
  for (CContGroup& group : m_ResultContGroup) {
    group.FreeLines();
    group.SetLineCount(0);
    group.SetCapacity(0);
    group.SetGrowStep(0);
  }
}

// ---------------------------------------------------------------------------
// Kept positions of height labels and hidden segments

void CBrel_WinDoc::CollectContourLabels(int kind) { CollectPositions(kind, m_LabelPos, true); }
void CBrel_WinDoc::RestoreContourLabels(int kind) { RestorePositions(kind, m_LabelPos, true); }
void CBrel_WinDoc::CollectContourFlags(int kind) { CollectPositions(kind, m_HiddenPos, false); }
void CBrel_WinDoc::RestoreContourFlags(int kind) { RestorePositions(kind, m_HiddenPos, false); }

void CBrel_WinDoc::CollectPositions(int kind, CContHgtPos& list, bool labels) {
  const CContGroup& group = m_ResultContGroup[kind == 1 ? 1 : 0];
  auto qualifies = [labels](const CContPoint& p) { return labels ? (p.label == 1 && p.drawn == 1) : p.drawn == 0; };
  int count = 0;
  for (int i = 0; i < group.GetLineCount(); ++i)
    for (int j = 0; j + 1 < group.GetPointCount(i); ++j)
      if (qualifies(group.GetPoint(i, j))) ++count;
  list.Free();
  list.SetCount(0);
  if (count == 0) return;
  list.SetCount(count);
  list.Alloc();
  double level = 99999999.999;
  int lineNo = 0;
  int n = 0;
  for (int i = 0; i < group.GetLineCount(); ++i) {
    if (std::fabs(group.GetLevel(i) - level) > kLevelTolerance) {
      level = group.GetLevel(i);
      lineNo = 0;
    }
    for (int j = 0; j + 1 < group.GetPointCount(i); ++j) {
      if (!qualifies(group.GetPoint(i, j))) continue;
      list.SetLevel(n, level);
      list.SetLineNo(n, lineNo);
      list.SetPointNo(n, j);
      ++n;
    }
    ++lineNo;
  }
}

void CBrel_WinDoc::RestorePositions(int kind, CContHgtPos& list, bool labels) {
  CContGroup& group = m_ResultContGroup[kind == 1 ? 1 : 0];
  const int lines = group.GetLineCount();
  if (list.GetCount() > 0 && lines > 0) {
    int p = 0;
    while (p < lines) {
      const int first = p;
      const double level = group.GetLevel(p);
      int j = 0;
      auto atLevel = [&](int q) { return q < lines && std::fabs(group.GetLevel(q) - level) <= kLevelTolerance; };
      for (int e = 0; e < list.GetCount(); ++e) {
        if (std::fabs(list.GetLevel(e) - level) > kLevelTolerance) continue;
        while (j < list.GetLineNo(e) && atLevel(p)) {
          ++p;
          ++j;
        }
        if (!atLevel(p)) continue;  // the level has fewer lines now: the entry is dropped
        const int point = list.GetPointNo(e);
        if (point < 0 || point > group.GetPointCount(p) - 2) continue;
        CContPoint v = group.GetPoint(p, point);
        if (labels) v.label = 1;
        else v.drawn = 0;
        group.SetPoint(p, point, v);
      }
      while (p < lines && std::fabs(group.GetLevel(p) - level) < kLevelTolerance) ++p;
      if (p == first) ++p;  // a level that compares unequal to itself
    }
  }
  list.Free();
  list.SetCount(0);
}
