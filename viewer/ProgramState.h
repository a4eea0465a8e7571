#pragma once
// The module-level variables of the program's own modules, one group per module, as one run of
// the program holds them. The modules reach them through Program(): the state of the current run
// (ProgramContext.h makes and ends it).
//
// Words of the program's own modules. The names are the system's own Dutch, kept so that the
// code reads like its documentation; the words a newcomer meets first:
//
//   DRELMIKS     the main module: start-up, the language screen, the run's end
//   INITIEER     "initialise": the language choice's start values
//   KIESTAAL     "choose language": the language and introduction screen
//   KIES         "choose": one menu step; an arrow moves the highlighted cell, any other key
//                confirms
//   TAAL         the chosen language: 1 Dutch, 2 English, 3 German
//   KTL, KSP     the highlighted cell of the language bar (1 to 3), of the command bar (1 to 20)
//   KMM          the cell highlighted before the last key, whose frame is erased
//   UIT          "out": the last key confirmed rather than moved the highlight
//   STOPPEN      "stop": the exit command was chosen
//   LEESKEY      "read key": one key for the menus; arrows arrive as H, K, M, P
//   FLUITEN      "whistle": the audible signal
//   UNTGRAPHICS  screen utilities: GRHAALDRIVER opens the window ("fetch the driver"), GRSCHERM
//                starts a screen in two colours, GRKLEUR sets the colour, GRETIKET a framed label
//   UNTPROGDELEN "program parts": the key reader for the menus and the signal
//   UNTVOCH0     the data module: both record files and the cursor
//   UNTVOCH1     the viewer module: captions, the plate, the profiles, the command bar
//   NAAMVOBAL    file name of the daily water balance, DRELMIKS.WN1 (NAAMVOCHT: moisture, .WN2)
//   REC, SREC    a daily record's bytes and their 81-character text copy (RECV, SRECV: profile)
//   RECNR        the requested first daily record of the plate (0 is 1 January 1963);
//                XRECNR the last whole one; RECNRV the first profile record being drawn
//   LYSIM, BUIS  the lysimeter (1 to 4) and the tube ("buis": 1 A, 2 B, 3 C, 4 M, the mean)
//   COR          the estimated surface-height correction is shown
//   GEEFLYSIM    "give the lysimeter": the viewer loop, plate then command bar
//   MAAKPLAAT    "make the plate": 93 days of one lysimeter
//   GEEFPROFIEL  "give the profile": one sampling day's moisture profile on the plate
//   KEUZE        "choice": the command bar
//   BIJSCHRIFT   "caption": sets the captions (SBALK, SNEERS, SDRAIN, ...) of the chosen language
//   ADRES        the first record of the plate's window; TELLER counts the records read
//   XX           left edge of the current day's column
//   YY0, YYOP, YYVV  the container-bottom line, the soil-surface line ("oppervlak") and the
//                plate's lowest line
//   RCAS, DRAIN  a day's precipitation and drain outflow; YRC, YDR the ends of their bars
//   PEILB        free water on the container bottom ("peil": level), cm; PEILDAG: a level
//                was observed that day; YPB its mark
//   SCHAAL       "scale": pixels per tenth of a millimetre of precipitation
#include <array>
#include <cstdint>

#include "ShortString.h"
#include "UNTPROGDELEN.h"
#include "recfile.h"

namespace DRELMIKS {

// The main module: the language choice.
struct Variables {
    int16_t TAAL = 0;  // chosen language: 1 Dutch, 2 English, 3 German
    int16_t KTL = 0;   // highlighted cell of the language bar, 1 to 3
    int16_t KMM = 0;   // the cell highlighted before the last step
    bool UIT = false;  // the last key confirmed
    char KR = 0;       // the last key read
};

}  // namespace DRELMIKS

namespace UNTVOCH0 {

struct RECWN1 {
    std::array<uint8_t, 81> DATA;
};
struct RECWN2 {
    std::array<uint8_t, 91> DATA;
};

// The data module: both record files, their buffers and text copies, the record count and the
// cursor through which the viewer says what it shows.
struct Variables {
    RecordFile F;  // DRELMIKS.WN1, record size 81
    RECWN1 REC{};
    ShortString<81> SREC;
    int32_t RECNR = 0;   // requested first record of the plate's window
    int32_t XRECNR = 0;  // number of the last whole record of DRELMIKS.WN1
    int16_t LYSIM = 0;   // 1 to 4
    int16_t BUIS = 0;    // 1 A, 2 B, 3 C, 4 M (the mean)
    bool COR = false;    // the surface-height correction is shown
    RecordFile FV;       // DRELMIKS.WN2, record size 91
    RECWN2 RECV{};
    ShortString<91> SRECV;
    int32_t RECNRV = 0;  // first profile record of the profile being drawn
};

}  // namespace UNTVOCH0

namespace UNTVOCH1 {

// The viewer module: the captions of the chosen language, empty until BIJSCHRIFT sets them.
struct Captions {
    ShortString<80> SBALK;   // labels of the 20 command cells
    ShortString<80> SCORRG;  // word under the corrected surface height
    ShortString<80> SWATER;  // caption of the free-water scale
    ShortString<30> SBUISA, SBUISB, SBUISC, SBUISM;  // plate titles per tube
    ShortString<30> SNEERS;  // caption of the precipitation scale
    ShortString<30> SOPP;    // label of the soil-surface line
    ShortString<30> SGOOT;   // label of the gutter level
    ShortString<30> SDRAIN;  // caption of the drain-outflow scale
};

}  // namespace UNTVOCH1

// The bar that waits for a key, so that a press on the picture or a followed link can be turned
// into the keys that bar understands. Set by KIESTAAL and KEUZE around each key they read; none
// between those waits.
enum class WaitingBar : uint8_t { None, Language, Command };

struct BarWait {
    WaitingBar bar = WaitingBar::None;
    int16_t cell = 0;      // the highlighted cell: KTL or KSP
    int32_t firstDay = 0;  // the command bar's plate: its first record (ADRES)
};

struct ProgramState {
    ProgramState() = default;
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    DRELMIKS::Variables main;
    UNTPROGDELEN::Variables keys;
    UNTVOCH0::Variables data;
    UNTVOCH1::Captions captions;
    BarWait waiting;
};

// Marks the bar that waits for a key for as long as it lives.
class BarWaitScope {
public:
    explicit BarWaitScope(const BarWait& wait);
    ~BarWaitScope();
    BarWaitScope(const BarWaitScope&) = delete;
    BarWaitScope& operator=(const BarWaitScope&) = delete;
};

// The state of the current run. Using a module without a current program run (none, or one made
// for the screen alone) is a fault of the caller: it is asserted.
ProgramState& Program();
