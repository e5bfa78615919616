// The project document: owns every piece of model data of one open project and
// stores it in the project file (.zvk), its companion archive (.brl) and, on
// request, the contour text (.cnt).
//
// Toolkit-free: the desktop shell wraps it (windows, file dialogs, the
// modified-flag prompt, recent files). Paths come in as arguments; messages go
// through the platform message service.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/model/archive.h"
#include "main/model/change_notice.h"
#include "main/model/contours.h"
#include "main/model/digital_map.h"
#include "main/model/lines.h"
#include "main/model/points.h"
#include "main/model/one_writer.h"
#include "main/model/project_record.h"
#include "solver/result_files.h"

// What the document needs from the application's start-up.
struct DocumentContext {
  std::filesystem::path startupDirectory;  // the per-user work directory
  int contourTextSwitch = 0;               // non-zero: saving also writes the contour text
  CBrel_Inf startupDefaults;               // the default conditions read at start-up
  CCalArea defaultArea;                    // the default computation area read at start-up
};

// The title of a document that has never been saved.
inline constexpr const char* kUntitledPath = "無題";

// Why a project under `path` cannot give its data set its name: the first
// character of the file name that a line of the result marker or of the busy
// flag cannot hold as it is (a line end, a tab or another control character),
// named, and that `refused` (what is not done) follows; empty when every
// character can be written.
std::string DataSetNameFault(const std::filesystem::path& path, const std::string& refused);

// The project record (the conditions) of the project file `path` alone, for a
// program that computes the project's data set without opening the project;
// empty when it cannot be read.
std::optional<CBrel_Inf> ReadProjectRecord(const std::filesystem::path& path);

class CBrel_WinDoc {
 public:
  explicit CBrel_WinDoc(const DocumentContext& context);
  CBrel_WinDoc(const CBrel_WinDoc&) = delete;
  CBrel_WinDoc& operator=(const CBrel_WinDoc&) = delete;

  // A new project: the start-up defaults copied in.
  bool OnNewDocument();

  // Reads the project file and its companion archive into this freshly
  // constructed document and rebuilds what is not stored. On false (a message
  // naming the file was shown) the document is half-filled and must be discarded.
  bool OnOpenDocument(const std::filesystem::path& path);

  // Writes the companion archive, the contour text when switched on, and the
  // project file. Either both archives are replaced or neither is; false (with a
  // message) when they could not be written. A contour text that cannot be
  // written is reported and the save goes on.
  bool OnSaveDocument(const std::filesystem::path& path);

  // The one-writer rule (OneWriter) on top of the reads and writes above.
  enum class OpenOutcome {
    kOpened,
    kDeclined,  // the user did not want it read-only
    kFailed,    // it could not be read (a message has said why)
  };
  // Opens the project at `path` into this freshly constructed document for
  // editing: holds its lock, or, when another program holds it or no lock can
  // be kept, asks whether to open it read-only; then reads it (OnOpenDocument).
  OpenOutcome Open(const std::filesystem::path& path);
  // Opens the project at `path` into this freshly constructed document only to
  // print it: read-only whoever holds it, with no question (OneWriter::OpenToRead).
  // False when it could not be read (a message has said why).
  bool OpenToPrint(const std::filesystem::path& path);
  // Whether a printed sheet of the project shows its results: false, with a
  // message that says to read them in with ｺﾝﾀｰ発生 first, while a run's results
  // wait (results pending, or the marker of a run's table of this data set, as
  // the table is now, beside it). A marker that vouches for nothing is named in
  // a message and counts as none. Reads nothing in and writes nothing.
  bool SheetShowsItsResults() const;
  // The marker of a run's table beside the project, as CheckResultMarker finds
  // it against `conditions` (those the project computes with; by default those
  // of the data set's files beside it). With a `caption`, one that brings
  // nothing in as it stands (RefusesResults) is named in a message under it,
  // once while it and its table stay as they are.
  ResultMarker ResultMarkerBeside(const char* caption = nullptr,
                                  std::optional<std::uint64_t> conditions = std::nullopt) const;
  // Saves under the document's own path; asks first when the file was written
  // by someone else since this document read or wrote it. Refused on a
  // read-only document (MayWrite); not for an untitled one.
  bool Save();
  // The question of Save alone, for work that writes more than the project:
  // true when the project file is as this document last read or wrote it (or
  // gone), or the user says to overwrite what someone else wrote since.
  bool MayOverwrite() const;
  // The save of the Save As command once the user has chosen `path`. Refused
  // with a message while another program holds that project or where no lock
  // can be kept for it. Else saves there; on success takes the new path (and
  // its lock: a read-only document becomes writable) and makes the data set's
  // side files (the solver input .cal, the data set .pnz and the run's result
  // files, ResultFiles) at the new base copies of the old base's, removing
  // those the old base (or an untitled project) does not have.
  // A name whose data set's name cannot be written intact (DataSetNameFault)
  // is refused before anything is written.
  bool SaveAs(const std::filesystem::path& path);
  // Opened read-only (OneWriter).
  bool ReadOnly() const { return writer_.ReadOnly(); }
  // Whether the project may be written under `path` (its own path when empty):
  // not while it is open read-only, except under the name a Save As is saving
  // to. A refusal tells the user, under `caption`, to save under another name.
  // Save, OnSaveDocument and the wave computation's input ask it themselves.
  bool MayWrite(const char* caption, const std::filesystem::path& path = {}) const;
  // The program calls this every brel::ProjectLock::kRefreshEvery while the
  // document is open.
  void RefreshLock() const { writer_.Refresh(); }

  // Takes `path` as the project's, and its folder as the one it was found in
  // (FolderStays).
  void SetPathName(const std::string& path);
  // Whether the project's folder is still the one the document was opened,
  // named or saved in (by its device and inode: a folder moved away, and a
  // folder or a link put under its name in its place, are not). Else tells the
  // user, under `caption`, naming the folder, that nothing is written there,
  // and returns false. True for an untitled document. With `heldFolder`, an
  // open descriptor of a folder, that very folder is judged.
  bool FolderStays(const char* caption, int heldFolder = -1) const;
  bool IsUntitled() const { return m_strPath == kUntitledPath; }
  // The project file's path; empty when untitled.
  std::filesystem::path SavedPath() const;
  // The path without its extension (directory / stem); empty when untitled.
  std::filesystem::path BasePath() const;
  // The marker of the project's data set's pending results (ResultMarkerPath).
  std::filesystem::path ResultMarkerFile() const;

  // Heard by every window on this document.
  ChangeNotice& Changes() { return changes_; }
  // Whoever changes the contents marks them changed; nothing is told yet.
  void MarkChanged() { contentsChanged_ = true; }
  // What was marked since the last telling is told once: every window of the
  // document shows the contents again and drops its picks of elements that are
  // gone. Nothing is told when nothing was marked. The one who ran the change
  // tells, once it is done: a window's step, a command, a run's end.
  void TellChanges() {
    if (!std::exchange(contentsChanged_, false)) return;
    changes_.Tell({});
  }

  bool IsModified() const { return m_bModified; }
  void SetModifiedFlag(bool modified = true) { m_bModified = modified; }

  // The project file's records.
  void Serialize(CArchive& ar);
  void SerializeAveragePolygons(CArchive& ar, int schema);

  // Model upkeep.
  void ResetContents();
  double NormalizeDirection() const;
  void UpdateAverageValues();
  void RecalcAverageValues();
  void UpdateAverageLabels();
  void RebuildPointLinks(int filter);
  void InvalidateResults();
  void ClearWaveResults();

  // Keep and restore the user's choices on result contours (height labels and
  // hidden segments) across a save, an open or a regeneration.
  void CollectContourLabels(int kind);
  void RestoreContourLabels(int kind);
  void CollectContourFlags(int kind);
  void RestoreContourFlags(int kind);

  // Frees the triangulation arrays and sets the triangle count to 0.
  void FreeTriangles();
  // Sizes the triangulation arrays for `triangles` triangles and `edges` edges.
  void AllocTriangles(int triangles, int edges);
  // The range of the nodes' height ratios (the map's) and each triangle's, the
  // least and greatest over its corners, after the ratios have changed. A
  // display or colour range of the result contours that is the one the former
  // results proposed (not set by hand) is given up, so that the new results
  // propose theirs.
  void UpdateResultRanges();

  CBrel_Inf m_Inf;
  CSokuten m_Sokuten;
  CLine m_Line;
  CBlock m_Block;
  CCalArea m_CalArea;
  CAveArea m_AveArea;
  CBlkXY m_BlkXY;
  CDigitalMap m_DigitalMap;
  CContPara m_DepthContPara;
  CContPara m_ResultContPara[2];
  CContGroup m_ResultContGroup[2];
  CTriLine m_TriLine;
  CContHgtPos m_LabelPos;
  CContHgtPos m_HiddenPos;
  CHCheckPoint m_HCheckPoint;
  CHCheckLine m_HCheckLine;
  std::int32_t m_nTriangles = 0;
  std::vector<std::int32_t> m_pTriEdges;      // 3 per triangle: m_TriLine index of side k (corner k to k + 1)
  std::vector<std::int32_t> m_pTriNodes;      // 3 per triangle: node index of each corner, clockwise
  std::vector<float> m_pTriDepthMin;          // per triangle
  std::vector<float> m_pTriDepthMax;
  std::vector<float> m_pTriResultMin;
  std::vector<float> m_pTriResultMax;
  std::vector<std::int32_t> m_pEdgeTriangles;  // 2 per edge: triangle along the edge, against it; -1 none
  std::string m_strPath = kUntitledPath;
  // The settings under which the user agreed to go on with a pitch coarser
  // than the advice, while the project is open: the conditions' OK, a run's
  // start and the batch data ask once for each.
  std::vector<PitchSetting> m_agreedCoarsePitches;
  std::int32_t m_nPageCount = 1;

 private:
  // SaveAs once the name is this document's to take.
  bool SaveUnderName(const std::filesystem::path& path);
  void StoreCompanion(CArchive& ar);
  void LoadCompanion(CArchive& ar);
  // Throws ArchiveError when the triangulation or the depth-check drawing names
  // an edge, node, triangle or vertex that is not there.
  void CheckCompanionIndices() const;
  // Empties everything the companion archive holds and sets the calc state to 0.
  void DropCompanionData();
  std::string ContourText() const;
  void RebuildAfterOpen();
  // The least and greatest of `value` over the corners of `triangle`.
  std::pair<float, float> CornerRange(int triangle, float (*value)(const CCalValue& node)) const;
  // A display or colour range of the result contours that is the one the
  // results held now proposed (not set by hand) is given up, so that the next
  // results propose theirs.
  void GiveUpProposedRanges();
  void CollectPositions(int kind, CContHgtPos& list, bool labels);
  void RestorePositions(int kind, CContHgtPos& list, bool labels);

  const DocumentContext& context_;
  bool m_bModified = false;
  bool contentsChanged_ = false;  // marked, not yet told
  ChangeNotice changes_;
  // The project file as this document last read or wrote it: a file that no
  // longer matches was written by someone else since (Save asks). Empty before either.
  std::optional<brel::FileStamp> fileState_;
  // The marker last named in a message, with the stamps of it and its table.
  struct ToldMarker {
    ResultMarker kind;
    std::optional<brel::FileStamp> marker, table;
    bool operator==(const ToldMarker&) const = default;
  };
  mutable std::optional<ToldMarker> toldMarker_;
  // The project's folder as its path led to it when it was taken (device, inode).
  std::optional<std::pair<std::uint64_t, std::uint64_t>> folder_;
  OneWriter writer_;
};
