// The AC1015 (R2000) form of a drawing: handles, subclass markers, the CLASSES
// and OBJECTS sections and a fixed header.
//
// Handle plan, with T line types, Y layers ("0" and the LY records) and K = T + Y:
//   1-9 the tables, A-F the two block records with their BLOCK and ENDBLK,
//   10-12 the line types ByBlock, ByLayer, CONTINUOUS, 19 + i line type i,
//   19 + T + j layer j, K + 19 to K + 32 the fixed table entries and objects,
//   K + 33 on the entities, one handle each; $HANDSEED is K + 33 + the count of
//   entity handles of the first pass.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "converters/dxfversions.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace brel::conv {
namespace {

// HeaderTemplate walks kFixedHeader in order, so each row without a name must directly follow the
// row of the variable it extends, as the y and z of a point do.
struct HeaderValue {
  const char* name;  // nullptr: a further coordinate of the variable before
  // The group code of the value; for the one row with no value, $HANDSEED, it is 5, the handle
  // code.
  int code;
  const char* value;  // nullptr: the handle seed
};

// The header variables after $LIMMAX, in order, under their standard group codes.
constexpr HeaderValue kFixedHeader[] = {
    {"$ORTHOMODE", 70, "0"},
    {"$REGENMODE", 70, "1"},
    {"$FILLMODE", 70, "1"},
    {"$QTEXTMODE", 70, "0"},
    {"$MIRRTEXT", 70, "1"},
    {"$LTSCALE", 40, "1.0"},
    {"$ATTMODE", 70, "1"},
    {"$TEXTSIZE", 40, "0.2"},
    {"$TRACEWID", 40, "0.05"},
    {"$TEXTSTYLE", 7, "Standard"},
    {"$CLAYER", 8, "0"},
    {"$CELTYPE", 6, "CONTINUOUS"},
    {"$CECOLOR", 62, "256"},
    {"$CELTSCALE", 40, "1.0"},
    {"$DISPSILH", 70, "0"},
    {"$DIMSCALE", 40, "1.0"},
    {"$DIMASZ", 40, "0.18"},
    {"$DIMEXO", 40, "0.0625"},
    {"$DIMDLI", 40, "0.38"},
    {"$DIMRND", 40, "0.0"},
    {"$DIMDLE", 40, "0.0"},
    {"$DIMEXE", 40, "0.18"},
    {"$DIMTP", 40, "0.0"},
    {"$DIMTM", 40, "0.0"},
    {"$DIMTXT", 40, "0.18"},
    {"$DIMCEN", 40, "0.09"},
    {"$DIMTSZ", 40, "0.0"},
    {"$DIMTOL", 70, "0"},
    {"$DIMLIM", 70, "0"},
    {"$DIMTIH", 70, "1"},
    {"$DIMTOH", 70, "1"},
    {"$DIMSE1", 70, "0"},
    {"$DIMSE2", 70, "0"},
    {"$DIMTAD", 70, "0"},
    {"$DIMZIN", 70, "0"},
    {"$DIMBLK", 1, ""},
    {"$DIMASO", 70, "1"},
    {"$DIMSHO", 70, "1"},
    {"$DIMPOST", 1, ""},
    {"$DIMAPOST", 1, ""},
    {"$DIMALT", 70, "0"},
    {"$DIMALTD", 70, "2"},
    {"$DIMALTF", 40, "25.4"},
    {"$DIMLFAC", 40, "1.0"},
    {"$DIMTOFL", 70, "0"},
    {"$DIMTVP", 40, "0.0"},
    {"$DIMTIX", 70, "0"},
    {"$DIMSOXD", 70, "0"},
    {"$DIMSAH", 70, "0"},
    {"$DIMBLK1", 1, ""},
    {"$DIMBLK2", 1, ""},
    {"$DIMSTYLE", 2, "Standard"},
    {"$DIMCLRD", 70, "0"},
    {"$DIMCLRE", 70, "0"},
    {"$DIMCLRT", 70, "0"},
    {"$DIMTFAC", 40, "1.0"},
    {"$DIMGAP", 40, "0.09"},
    {"$DIMJUST", 70, "0"},
    {"$DIMSD1", 70, "0"},
    {"$DIMSD2", 70, "0"},
    {"$DIMTOLJ", 70, "1"},
    {"$DIMTZIN", 70, "0"},
    {"$DIMALTZ", 70, "0"},
    {"$DIMALTTZ", 70, "0"},
    {"$DIMUPT", 70, "0"},
    {"$DIMDEC", 70, "4"},
    {"$DIMTDEC", 70, "4"},
    {"$DIMALTU", 70, "2"},
    {"$DIMALTTD", 70, "2"},
    {"$DIMTXSTY", 7, "Standard"},
    {"$DIMAUNIT", 70, "0"},
    {"$DIMADEC", 70, "0"},
    {"$DIMALTRND", 40, "0.0"},
    {"$DIMAZIN", 70, "0"},
    {"$DIMDSEP", 70, "46"},
    {"$DIMATFIT", 70, "3"},
    {"$DIMFRAC", 70, "0"},
    {"$DIMLDRBLK", 1, ""},
    {"$DIMLUNIT", 70, "2"},
    {"$DIMLWD", 70, "-2"},
    {"$DIMLWE", 70, "-2"},
    {"$DIMTMOVE", 70, "0"},
    {"$LUNITS", 70, "2"},
    {"$LUPREC", 70, "4"},
    {"$SKETCHINC", 40, "0.1"},
    {"$FILLETRAD", 40, "0.0"},
    {"$AUNITS", 70, "0"},
    {"$AUPREC", 70, "0"},
    {"$MENU", 1, "acad"},
    {"$ELEVATION", 40, "0.0"},
    {"$PELEVATION", 40, "0.0"},
    {"$THICKNESS", 40, "0.0"},
    {"$LIMCHECK", 70, "0"},
    {"$CHAMFERA", 40, "0.0"},
    {"$CHAMFERB", 40, "0.0"},
    {"$CHAMFERC", 40, "0.0"},
    {"$CHAMFERD", 40, "0.0"},
    {"$SKPOLY", 70, "0"},
    {"$TDCREATE", 40, "0.000000000"},
    {"$TDUCREATE", 40, "0.000000000"},
    {"$TDUPDATE", 40, "0.000000000"},
    {"$TDUUPDATE", 40, "0.000000000"},
    {"$TDINDWG", 40, "0.0000000000"},
    {"$TDUSRTIMER", 40, "0.0000000000"},
    {"$USRTIMER", 70, "1"},
    {"$ANGBASE", 50, "0.0"},
    {"$ANGDIR", 70, "0"},
    {"$PDMODE", 70, "0"},
    {"$PDSIZE", 40, "0.0"},
    {"$PLINEWID", 40, "0.0"},
    {"$SPLFRAME", 70, "0"},
    {"$SPLINETYPE", 70, "6"},
    {"$SPLINESEGS", 70, "8"},
    {"$HANDSEED", 5, nullptr},
    {"$SURFTAB1", 70, "6"},
    {"$SURFTAB2", 70, "6"},
    {"$SURFTYPE", 70, "6"},
    {"$SURFU", 70, "6"},
    {"$SURFV", 70, "6"},
    {"$UCSBASE", 2, ""},
    {"$UCSNAME", 2, ""},
    {"$UCSORG", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSXDIR", 10, "1.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSYDIR", 10, "0.0"}, {nullptr, 20, "1.0"}, {nullptr, 30, "0.0"},
    {"$UCSORTHOREF", 2, ""},
    {"$UCSORTHOVIEW", 70, "0"},
    {"$UCSORGTOP", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSORGBOTTOM", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSORGLEFT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSORGRIGHT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSORGFRONT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$UCSORGBACK", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSBASE", 2, ""},
    {"$PUCSNAME", 2, ""},
    {"$PUCSORG", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSXDIR", 10, "1.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSYDIR", 10, "0.0"}, {nullptr, 20, "1.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORTHOREF", 2, ""},
    {"$PUCSORTHOVIEW", 70, "0"},
    {"$PUCSORGTOP", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORGBOTTOM", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORGLEFT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORGRIGHT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORGFRONT", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PUCSORGBACK", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$USERI1", 70, "0"},
    {"$USERI2", 70, "0"},
    {"$USERI3", 70, "0"},
    {"$USERI4", 70, "0"},
    {"$USERI5", 70, "0"},
    {"$USERR1", 40, "0.0"},
    {"$USERR2", 40, "0.0"},
    {"$USERR3", 40, "0.0"},
    {"$USERR4", 40, "0.0"},
    {"$USERR5", 40, "0.0"},
    {"$WORLDVIEW", 70, "1"},
    {"$SHADEDGE", 70, "3"},
    {"$SHADEDIF", 70, "70"},
    {"$TILEMODE", 70, "1"},
    {"$MAXACTVP", 70, "16"},
    {"$PINSBASE", 10, "0.0"}, {nullptr, 20, "0.0"}, {nullptr, 30, "0.0"},
    {"$PLIMCHECK", 70, "0"},
    {"$PEXTMIN", 10, "1.000000E+20"}, {nullptr, 20, "1.000000E+20"}, {nullptr, 30, "1.000000E+20"},
    {"$PEXTMAX", 10, "-1.000000E+20"}, {nullptr, 20, "-1.000000E+20"}, {nullptr, 30, "-1.000000E+20"},
    {"$PLIMMIN", 10, "0.0"}, {nullptr, 20, "0.0"},
    {"$PLIMMAX", 10, "12.0"}, {nullptr, 20, "9.0"},
    {"$UNITMODE", 70, "0"},
    {"$VISRETAIN", 70, "0"},
    {"$PLINEGEN", 70, "0"},
    {"$PSLTSCALE", 70, "1"},
    {"$TREEDEPTH", 70, "3020"},
    {"$CMLSTYLE", 2, "Standard"},
    {"$CMLJUST", 70, "0"},
    {"$CMLSCALE", 40, "1.0"},
    {"$PROXYGRAPHICS", 70, "0"},
    {"$MEASUREMENT", 70, "0"},
    {"$CELWEIGHT", 370, "0"},
    {"$ENDCAPS", 280, "0"},
    {"$JOINSTYLE", 280, "0"},
    {"$LWDISPLAY", 290, "0"},
    {"$INSUNITS", 70, "4"},
    {"$HYPERLINKBASE", 1, ""},
    {"$XEDIT", 290, "1"},
    {"$CEPSNTYPE", 380, "0"},
    {"$PSTYLEMODE", 290, "1"},
    {"$FINGERPRINTGUID", 2, ""},
    {"$VERSIONGUID", 2, ""},
    {"$EXTNAMES", 290, "1"},
    {"$PSVPSCALE", 40, "0.0"},
};

// Calls must come as HeaderStart, HeaderTemplate, any LineTypeEntry calls, LayerTableStart, any
// LayerEntry calls, TablesEnd, the entities, End, since each leaves a table or section open for
// the next. Table and block handles are fixed; every other handle is an offset from K, which
// counts() must supply before writing starts, and each Entity call takes the next entity handle
// from entitiesWritten_.
class Ac1015Writer : public DxfWriter {
 public:
  void HeaderStart(double xMin, double yMin, double xMax, double yMax) override {
    DxfGroups& g = groups();
    g.Section("HEADER");
    Variable("$ACADVER");
    g.Text(1, "AC1015");
    Variable("$ACADMAINTVER");
    g.Int(70, 6);
    Variable("$DWGCODEPAGE");
    g.Text(3, "DOS932");
    Variable("$INSBASE");
    g.Text(10, "0.0");
    g.Text(20, "0.0");
    g.Text(30, "0.0");
    Variable("$EXTMIN");
    g.Point(xMin, yMin);
    Variable("$EXTMAX");
    g.Point(xMax, yMax);
  }

  void HeaderTemplate(double paperWidth, double paperHeight) override {
    DxfGroups& g = groups();
    Variable("$LIMMIN");
    g.Real(10, 0.0);
    g.Real(20, 0.0);
    Variable("$LIMMAX");
    g.Real(10, paperWidth);
    g.Real(20, paperHeight);
    // Example: with 2 line types, 3 layers and 100 entity handles counted, K is 5 and $HANDSEED
    // gets 5 + 33 + 100 = 138, one past the last entity handle 137 when the entities written match
    // the count.
    for (const HeaderValue& v : kFixedHeader) {
      if (v.name) Variable(v.name);
      if (v.value) g.Fixed(v.code, v.value);
      else g.Handle(v.code, HandleSeed());
    }
    g.EndSection();
    Classes();
    g.Section("TABLES");
    // VPORT is table 0x7 with its one record at K + 19; the groups after the viewport set the
    // record's remaining values to fixed defaults.
    TableHead("VPORT", 0x7, 1);
    g.Start("VPORT");
    g.Handle(5, K() + 19);
    g.Text(100, "AcDbSymbolTableRecord");
    g.Text(100, "AcDbViewportTableRecord");
    WriteActiveViewport(g, paperWidth, paperHeight);
    g.Fixed({{281, "0"}, {65, "0"}, {110, "0.0"}, {120, "0.0"}, {130, "0.0"}, {111, "1.0"}, {121, "0.0"},
             {131, "0.0"}, {112, "0.0"}, {122, "1.0"}, {132, "0.0"}, {345, "0"}, {346, "0"}, {79, "0"}, {146, "0.0"}});
    g.Start("ENDTAB");
    // LTYPE lists the caller's line types and three fixed ones, ByBlock, ByLayer and CONTINUOUS at
    // handles 0x10 to 0x12; only CONTINUOUS gets a description.
    TableHead("LTYPE", 0x4, counts().lineTypes + 3);
    static constexpr const char* kFixedTypes[] = {"ByBlock", "ByLayer", "CONTINUOUS"};
    for (int k = 0; k < 3; ++k) {
      LineTypeStart(0x10 + k, kFixedTypes[k], k == 2 ? ToCp932("実線").bytes() : std::string());
      g.Int(72, 65);
      g.Int(73, 0);
      g.Text(40, "0.0");
    }
  }

  // Line type i takes handle 19 + i, after the fixed ones at 0x10 to 0x12; a pattern with no
  // elements writes no record. Each element in group 49 is followed by 74 = 0, no shape or text in
  // that dash.
  void LineTypeEntry(int i, double dash, double gap, int kind, const std::string& name) override {
    const LineTypePattern pattern = PatternOfKind(kind, dash, gap);
    if (pattern.elements.empty()) return;
    DxfGroups& g = groups();
    LineTypeStart(19 + i, name, ToCp932(pattern.description).bytes());
    g.Int(72, 65);
    g.Int(73, static_cast<int>(pattern.elements.size()));
    g.Real(40, pattern.TotalLength());
    for (double element : pattern.elements) {
      g.Real(49, element);
      g.Int(74, 0);
    }
  }

  void LayerTableStart() override {
    groups().Start("ENDTAB");
    TableHead("LAYER", 0x2, counts().layers);
    // Layer "0" uses j = 0, handle 19 + T, so the indices the caller gives LayerEntry must differ
    // from 0 to keep handles distinct.
    Layer(0, "0", 7, "CONTINUOUS", 0);
  }

  void LayerEntry(int j, const std::string& lineType, int penWidth, int colour, const std::string& name) override {
    Layer(j, name, colour, lineType, penWidth);
  }

  void TablesEnd() override {
    DxfGroups& g = groups();
    g.Start("ENDTAB");
    // Style Standard is K + 21, which the dimension style names with 340; APPID ACAD is K + 20;
    // VIEW and UCS are empty tables.
    TableHead("STYLE", 0x3, 1);
    SymbolRecord("STYLE", K() + 21, "AcDbTextStyleTableRecord", "Standard");
    g.Fixed({{70, "0"}, {40, "0.0"}, {41, "0.0"}, {50, "0.0"}, {71, "0"}, {42, "0.0"}, {3, "monotxt"},
                 {4, "bigfont"}});
    g.Start("ENDTAB");
    TableHead("VIEW", 0x5, 0);
    g.Start("ENDTAB");
    TableHead("UCS", 0x6, 0);
    g.Start("ENDTAB");
    TableHead("APPID", 0x8, 1);
    SymbolRecord("APPID", K() + 20, "AcDbRegAppTableRecord", "ACAD");
    g.Int(70, 0);
    g.Start("ENDTAB");
    TableHead("DIMSTYLE", 0x9, 1);
    g.Text(100, "AcDbDimStyleTable");
    g.Int(71, 0);
    // A DIMSTYLE record carries its handle, K + 22, in group 105 rather than 5.
    g.Start("DIMSTYLE");
    g.Handle(105, K() + 22);
    g.Text(100, "AcDbSymbolTableRecord");
    g.Text(100, "AcDbDimStyleTableRecord");
    g.Text(2, "Standard");
    g.Fixed({{70, "0"}, {3, ""}, {4, ""}, {40, "1.0"}, {41, "0.18"}, {42, "0.0625"}, {43, "0.38"},
                 {44, "0.18"}, {45, "0.0"}, {46, "0.0"}, {47, "0.0"}, {48, "0.0"}, {71, "0"}, {72, "0"},
                 {73, "1"}, {74, "1"}, {75, "0"}, {76, "0"}, {77, "0"}, {78, "0"}, {79, "0"}, {140, "0.18"},
                 {141, "0.09"}, {142, "0.0"}, {143, "25.4"}, {144, "1.0"}, {145, "0.0"}, {146, "1.0"},
                 {147, "0.09"}, {148, "0.0"}, {170, "0"}, {171, "2"}, {172, "0"}, {173, "0"}, {174, "0"},
                 {175, "0"}, {176, "0"}, {177, "0"}, {178, "0"}, {179, "0"}, {271, "4"}, {272, "4"}, {273, "2"},
                 {274, "2"}, {275, "0"}, {276, "0"}, {277, "2"}, {278, "46"}, {279, "0"}, {280, "0"}, {281, "0"},
                 {282, "0"}, {283, "1"}, {284, "0"}, {285, "0"}, {286, "0"}, {288, "0"}});
    g.Handle(340, K() + 21);
    g.Fixed({{341, "0"}, {342, "0"}, {343, "0"}, {344, "0"}, {371, "-2"}, {372, "-2"}});
    g.Start("ENDTAB");
    TableHead("BLOCK_RECORD", 0x1, 0);
    // The model and paper space records 0xA and 0xB point with 340 to their layouts K + 30 and K +
    // 31, which point back with 330.
    SymbolRecord("BLOCK_RECORD", 0xA, "AcDbBlockTableRecord", "*MODEL_SPACE");
    g.Handle(340, K() + 30);
    SymbolRecord("BLOCK_RECORD", 0xB, "AcDbBlockTableRecord", "*PAPER_SPACE");
    g.Handle(340, K() + 31);
    g.Start("ENDTAB");
    g.EndSection();
    g.Section("BLOCKS");
    // Each space gets a BLOCK and ENDBLK pair, 0xC and 0xD for model space, 0xE and 0xF for paper
    // space, which is marked with 67 = 1.
    Block(0xC, 0xD, "*MODEL_SPACE", false);
    Block(0xE, 0xF, "*PAPER_SPACE", true);
    g.EndSection();
    g.Section("ENTITIES");
  }

  void End() override {
    DxfGroups& g = groups();
    g.EndSection();
    // The root dictionary K + 23 names the group, mline style, layout, plot settings and plot
    // style dictionaries; every object below names its owner, so K + 24 to K + 32 all hang from
    // this tree.
    g.Section("OBJECTS");
    g.Start("DICTIONARY");
    g.Handle(5, K() + 23);
    g.Text(100, "AcDbDictionary");
    g.Int(280, 0);
    g.Int(281, 1);
    // The entries must follow the root's header directly, since Entry writes into whatever object
    // was last started.
    Entry("ACAD_GROUP", K() + 24);
    Entry("ACAD_MLINESTYLE", K() + 25);
    Entry("ACAD_LAYOUT", K() + 28);
    Entry("ACAD_PLOTSETTINGS", K() + 32);
    Entry("ACAD_PLOTSTYLENAME", K() + 29);
    Dictionary(K() + 24, K() + 23);
    Dictionary(K() + 25, K() + 23);
    Entry("Standard", K() + 26);
    // The Standard mline style K + 26 sits in dictionary K + 25; its two elements at offsets 0.5
    // and -0.5 take colour 256 and line type ByLayer, both from the layer.
    Owned("MLINESTYLE", K() + 26, K() + 25);
    g.Text(100, "AcDbMlineStyle");
    g.Text(2, "Standard");
    g.Fixed({{70, "0"}, {3, ""}, {62, "256"}, {51, "90.0"}, {52, "90.0"}, {71, "2"}, {49, "0.5"},
                 {62, "256"}, {6, "ByLayer"}, {49, "-0.5"}, {62, "256"}, {6, "ByLayer"}});
    // K + 29 is the plot style dictionary every layer names in group 390; its one entry Normal and
    // its default in 340 are the placeholder K + 27.
    Owned("ACDBDICTIONARYWDFLT", K() + 29, K() + 23);
    g.Text(100, "AcDbDictionary");
    g.Int(281, 1);
    Entry("Normal", K() + 27);
    g.Text(100, "AcDbDictionaryWithDefault");
    g.Handle(340, K() + 27);
    Owned("ACDBPLACEHOLDER", K() + 27, K() + 29);
    // Model gets plot flags 1024 and Layout1 0; each layout links its block record.
    Layout(K() + 30, "Model", 1024, 0xA);
    Layout(K() + 31, "Layout1", 0, 0xB);
    Dictionary(K() + 28, K() + 23);
    Entry("Layout1", K() + 31);
    Entry("Model", K() + 30);
    Dictionary(K() + 32, K() + 23);
    g.EndSection();
    g.Start("EOF");
  }

  void Line(double x1, double y1, double x2, double y2, int layer) override {
    DxfGroups& g = groups();
    Entity("LINE", layer);
    g.Text(100, "AcDbLine");
    g.Point(x1, y1);
    g.Real(11, x2);
    g.Real(21, y2);
    g.Text(31, "0.0");
  }

  // The VERTEX takes one handle per call, the POLYLINE of pen 0 one more and the SEQEND of pen 2
  // one more, so a polyline of n vertices uses n + 2 entity handles.
  void Polyline(double x, double y, int pen, int closed, int layer) override {
    DxfGroups& g = groups();
    if (pen == 0) {
      Entity("POLYLINE", layer);
      g.Text(100, "AcDb2dPolyline");
      g.Text(10, "0.0");
      g.Text(20, "0.0");
      g.Text(30, "0.0");
      if (closed == 1) g.Int(70, 1);
    }
    Entity("VERTEX", layer);
    g.Text(100, "AcDbVertex");
    g.Text(100, "AcDb2dVertex");
    g.Point(x, y);
    if (pen == 2) Entity("SEQEND", layer);
  }

  void Circle(double cx, double cy, double radius, int layer) override {
    Entity("CIRCLE", layer);
    CircleBody(cx, cy, radius);
  }

  // The arc keeps the circle's groups under AcDbCircle and adds its start and end angles, in
  // degrees, under AcDbArc.
  void Arc(double cx, double cy, double radius, double start, double end, int layer) override {
    DxfGroups& g = groups();
    Entity("ARC", layer);
    CircleBody(cx, cy, radius);
    g.Text(100, "AcDbArc");
    g.Real(50, start);
    g.Real(51, end);
  }

  // AcDbText is written again after the alignment point, opening the second subclass group of the
  // text; alignment 5 fits the text between the two points.
  void Text(const std::string& run, double startX, double startY, double height, double widthFactor, double endX,
            double endY, double angle, int layer) override {
    DxfGroups& g = groups();
    Entity("TEXT", layer);
    g.Text(100, "AcDbText");
    g.Point(startX, startY);
    g.Real(40, height);
    g.Text(1, run);
    g.Real(50, angle);
    g.Real(41, widthFactor);
    g.Text(7, "Standard");
    g.Int(72, 5);
    g.Real(11, endX);
    g.Real(21, endY);
    g.Text(31, "0.0");
    g.Text(100, "AcDbText");
  }

  void Ellipse(double cx, double cy, double rx, double ry, double rotation, double start, double end,
               int layer) override {
    // Only when both radii are zero or less is nothing written, and then no entity handle is
    // taken.
    if (rx <= 0 && ry <= 0) return;  // no axis to draw along
    if (ry > rx) {
      // The major axis must be the longer one: turn the axes a quarter and
      // measure the angles from the new major axis.
      std::swap(rx, ry);
      // Example: rx 10, ry 20, rotation 0 and 0 to 360 degrees become rx 20, ry 10, rotation 90
      // and -90 to 270, the same curve.
      rotation += 90;
      start -= 90;
      end -= 90;
    }
    DxfGroups& g = groups();
    Entity("ELLIPSE", layer);
    g.Text(100, "AcDbEllipse");
    g.Point(cx, cy);
    const double r = rotation * kDegree;
    // Groups 11 and 21 give the end of the major axis relative to the centre: for rx 20 at
    // rotation 90 that is (0, 20).
    g.Real(11, rx * std::cos(r));
    g.Real(21, rx * std::sin(r));
    g.Text(31, "0.0");
    g.Fixed({{210, "0.0"}, {220, "0.0"}, {230, "1.0"}});
    // After the early return and the swap rx is above zero, so the division is defined; the floor
    // at 1e-6 keeps the ratio positive for a zero or negative ry. The angles below go out in
    // radians, unlike the arc's degrees.
    g.Real(40, std::max(ry / rx, 1e-6));
    g.Real(41, start * kDegree);
    g.Real(42, end * kDegree);
  }

 private:
  // K = T + Y, from counts(); every handle past the fixed ones is an offset from it.
  unsigned K() const { return static_cast<unsigned>(counts().lineTypes + counts().layers); }
  // Built from the counts alone, so it is known when the header is written, before any entity.
  unsigned HandleSeed() const { return K() + 33 + static_cast<unsigned>(counts().entityHandles); }

  void Variable(const char* name) { groups().Text(9, name); }

  // Six CLASS records for the object types the drawing uses; group 280 takes the proxy value, and
  // 281 marks LWPOLYLINE as the one entity class.
  void Classes() {
    DxfGroups& g = groups();
    g.Section("CLASSES");
    struct ClassRow {
      const char* record;
      const char* name;
      int flags, proxy, entity;
    };
    static constexpr ClassRow kClasses[] = {
        {"ACDBDICTIONARYWDFLT", "AcDbDictionaryWithDefault", 0, 0, 0},
        {"ACDBPLACEHOLDER", "AcDbPlaceHolder", 0, 0, 0},
        {"LAYOUT", "AcDbLayout", 0, 0, 0},
        {"DICTIONARYVAR", "AcDbDictionaryVar", 0, 0, 0},
        {"LWPOLYLINE", "AcDbPolyline", 32768, 0, 1},
        {"PLOTSETTINGS", "AcDbPlotSettings", 32768, 0, 0},
    };
    for (const ClassRow& c : kClasses) {
      g.Start("CLASS");
      g.Text(1, c.record);
      g.Text(2, c.name);
      g.Text(3, "AutoCAD 2000");
      g.Int(90, c.flags);
      g.Int(280, c.proxy);
      g.Int(281, c.entity);
    }
    g.EndSection();
  }

  // Every table head carries its fixed handle, 0x1 to 0x9, and its entry count in group 70.
  void TableHead(const char* name, unsigned handle, int count) {
    DxfGroups& g = groups();
    g.Start("TABLE");
    g.Text(2, name);
    g.Handle(5, handle);
    g.Text(100, "AcDbSymbolTable");
    g.Int(70, count);
  }

  // Opens a symbol table record with its handle, the common and the given subclass markers and the
  // name; callers add the kind's own groups after it.
  void SymbolRecord(const char* kind, unsigned handle, const char* subclass, const std::string& name) {
    DxfGroups& g = groups();
    g.Start(kind);
    g.Handle(5, handle);
    g.Text(100, "AcDbSymbolTableRecord");
    g.Text(100, subclass);
    g.Text(2, name);
  }

  void LineTypeStart(unsigned handle, const std::string& name, const std::string& description) {
    SymbolRecord("LTYPE", handle, "AcDbLinetypeTableRecord", name);
    groups().Int(70, 0);
    groups().Text(3, description);
  }

  // Layer j takes handle 19 + T + j, after the T line types; 290 = 1 marks it plotted, 370 carries
  // the pen width as lineweight and 390 names the plot style dictionary K + 29.
  void Layer(int j, const std::string& name, int colour, const std::string& lineType, int width) {
    DxfGroups& g = groups();
    SymbolRecord("LAYER", 19 + counts().lineTypes + j, "AcDbLayerTableRecord", name);
    g.Int(70, 0);
    g.Int(62, colour);
    g.Text(6, lineType);
    g.Int(290, 1);
    g.Int(370, width);
    g.Handle(390, K() + 29);
  }

  void Block(unsigned begin, unsigned end, const char* name, bool paperSpace) {
    DxfGroups& g = groups();
    g.Start("BLOCK");
    g.Handle(5, begin);
    g.Text(100, "AcDbEntity");
    if (paperSpace) g.Int(67, 1);
    g.Text(8, "0");
    g.Text(100, "AcDbBlockBegin");
    g.Text(2, name);
    g.Int(70, 0);
    g.Fixed({{10, "0.0"}, {20, "0.0"}, {30, "0.0"}});
    g.Text(3, name);
    g.Text(1, "");
    g.Start("ENDBLK");
    g.Handle(5, end);
    g.Text(100, "AcDbEntity");
    if (paperSpace) g.Int(67, 1);
    g.Text(8, "0");
    g.Text(100, "AcDbBlockEnd");
  }

  void Entity(const char* name, int layer) {
    DxfGroups& g = groups();
    g.Start(name);
    // Entity handles run K + 33, K + 34 and on in call order; entitiesWritten_ only grows, so the
    // numbering of one writer continues across everything it writes.
    g.Handle(5, K() + 33 + entitiesWritten_++);
    g.Text(100, "AcDbEntity");
    g.Text(8, LayerName(layer));
  }

  void CircleBody(double cx, double cy, double radius) {
    groups().Text(100, "AcDbCircle");
    groups().Point(cx, cy);
    groups().Real(40, radius);
  }

  // An object with its owner, named in its reactors and as its owner.
  void Owned(const char* kind, unsigned handle, unsigned owner) {
    DxfGroups& g = groups();
    g.Start(kind);
    g.Handle(5, handle);
    g.Text(102, "{ACAD_REACTORS");
    g.Handle(330, owner);
    g.Text(102, "}");
    g.Handle(330, owner);
  }

  // Opens an owned dictionary with 281 = 1; the Entry calls that follow add its names.
  void Dictionary(unsigned handle, unsigned owner) {
    Owned("DICTIONARY", handle, owner);
    groups().Text(100, "AcDbDictionary");
    groups().Int(280, 0);
    groups().Int(281, 1);
  }

  // Entries write into whichever object is open, so they must come after their dictionary and
  // before the next object starts.
  void Entry(const char* name, unsigned handle) {
    groups().Text(3, name);
    groups().Handle(350, handle);
  }

  void Layout(unsigned handle, const char* name, int plotFlags, unsigned blockRecord) {
    DxfGroups& g = groups();
    // Every layout is owned by the layout dictionary K + 28, and its 330 near the end points to
    // its block record.
    Owned("LAYOUT", handle, K() + 28);
    g.Text(100, "AcDbPlotSettings");
    g.Fixed({{1, ""}, {2, ""}, {4, ""}, {6, ""}, {40, "0.0"}, {41, "0.0"}, {42, "0.0"}, {43, "0.0"},
                 {44, "0.0"}, {45, "0.0"}, {46, "0.0"}, {47, "0.0"}, {48, "0.0"}, {49, "0.0"}, {140, "0.0"},
                 {141, "0.0"}, {142, "1.0"}, {143, "1.0"}});
    g.Int(70, plotFlags);
    g.Fixed({{72, "0"}, {73, "0"}, {74, "0"}, {7, ""}, {75, "0"}, {147, "1.0"}, {148, "0.0"}, {149, "0.0"}});
    g.Text(100, "AcDbLayout");
    g.Text(1, name);
    g.Fixed({{70, "0"}, {71, "0"}, {10, "0.0"}, {20, "0.0"}, {11, "0.0"}, {21, "0.0"}, {12, "0.0"},
                 {22, "0.0"}, {32, "0.0"}, {14, "0.0"}, {24, "0.0"}, {34, "0.0"}, {15, "0.0"}, {25, "0.0"},
                 {35, "0.0"}, {146, "0.0"}, {13, "0.0"}, {23, "0.0"}, {33, "0.0"}, {16, "0.0"}, {26, "0.0"},
                 {36, "0.0"}, {17, "0.0"}, {27, "0.0"}, {37, "0.0"}, {76, "0"}});
    g.Handle(330, blockRecord);
    g.Fixed({{331, "0"}, {345, "0"}, {346, "0"}});
  }

  // Count of entity handles handed out so far; at 0 the first entity gets K + 33.
  unsigned entitiesWritten_ = 0;
};

}  // namespace

std::unique_ptr<DxfWriter> MakeDxfAc1015Writer() { return std::make_unique<Ac1015Writer>(); }

}  // namespace brel::conv
