/*
 * Makes plates by running the viewer's own routines on its global state, with queued keys in place
 * of a reader. The constructor opens data and window and picks the language; each render then sets
 * the view, has the plate made and catches the picture at the key wait. ResolveDay uses the same
 * open data, so a session must exist before it is called.
 */
#include "plate_session.h"

#include <charconv>
#include <chrono>

#include "DRELMIKS.h"
#include "day_text.h"
#include "KEUZE.h"
#include "MAAKPLAAT.h"
#include "UNTVOCH0.h"
#include "UNTVOCH1.h"
#include "Val.h"
#include "fields.h"

PlateSession::PlateSession(int16_t language) {
    program_.openData();
    program_.openWindow();
    DRELMIKS::INITIEER();
    // The keys have to be queued before KIESTAAL asks for them. The choice moves one place per
    // Right, so language 3 takes Right, Right, Enter. BIJSCHRIFT comes after it because it needs
    // the chosen TAAL.
    for (int16_t step = 1; step < language; ++step) backend_.addKeys({keys::Right});
    backend_.addKeys({keys::Enter});
    DRELMIKS::KIESTAAL();
    UNTVOCH1::BIJSCHRIFT(program_.state.main.TAAL);
}

PaletteImage PlateSession::render(const PlateView& view, int32_t& windowStart, int16_t& days) {
    UNTVOCH0::Variables& d = program_.state.data;
    // The view is passed through the global variables, so all four are set before MAAKPLAAT; one
    // left out would keep the value of the previous plate.
    d.RECNR = view.firstDay;
    d.LYSIM = view.lysimeter;
    d.BUIS = view.tube;
    d.COR = view.correction;
    UNTVOCH1::GeefLysimFrame frame;
    UNTVOCH1::MAAKPLAAT(frame);
    windowStart = frame.ADRES;
    days = frame.TELLER;

    PaletteImage picture;
    backend_.onKeyWait([&](std::size_t, const PaletteImage& image) { picture = image; });
    try {
        UNTVOCH1::KEUZE(frame);  // the script is empty: the bar is drawn, then the wait ends it
    } catch (const ScriptExhausted&) {
    }
    // The callback holds a reference to the local `picture`, so it must be gone before this
    // function returns.
    backend_.onKeyWait(nullptr);
    return picture;
}

namespace {

// `what` lies outside the daily records: the reason, with the records the data set does hold.
std::string OutsideTheRecords(const std::string& what) {
    // XRECNR is the number of the last record, and below 0 when there is none.
    const int32_t last = Program().data.XRECNR;
    if (last < 0) return what + " lies outside the daily records: " + UNTVOCH0::NAAMVOBAL + " holds none";
    return what + " lies outside the daily records 0.." + std::to_string(last);
}

}  // namespace

std::optional<int32_t> ResolveDay(const std::string& text, std::string& why) {
    UNTVOCH0::Variables& data = Program().data;
    const DayText day = ReadDayText(text);
    if (day.form == DayForm::RecordNumber) {
        // A number too long for 32 bits also parses to its end (with result_out_of_range): a
        // record number too, only one that no data set can hold.
        int32_t record = 0;
        const auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), record);
        if (ec == std::errc() && record >= 0 && record <= data.XRECNR) return record;
        why = OutsideTheRecords("record " + text);
        return std::nullopt;
    }
    if (day.form == DayForm::None) {
        why = NoDayReason(text);
        return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day date = day.date;
    const unsigned d = unsigned(date.day());
    // Records count days from 1963-01-01, so 1967-01-01 is 1461. The count is tested at full
    // width, before it is narrowed to 32 bits.
    const auto days = (sys_days{date} - sys_days{1963y / January / 1}).count();
    if (days < 0 || days > data.XRECNR) {
        why = OutsideTheRecords(text + " (record " + std::to_string(days) + ")");
        return std::nullopt;
    }
    // The position follows from the calendar alone, so the day of the month in the record is
    // compared with the date: a gap in the file would otherwise show another day's values. This
    // moves the file and overwrites SREC. A plain record number skips this test.
    data.F.seek(days);
    UNTVOCH0::ReadDailyRecord();
    int fc = 0;
    const int32_t dayField =
        ValInt(data.SREC.copy(fields::kDayOfMonth, fields::kDayOfMonthWidth), fc);
    if (fc != 0 || dayField != int32_t(d)) {
        why = "record " + std::to_string(days) + " holds day \"" +
              std::string(data.SREC.copy(fields::kDayOfMonth, fields::kDayOfMonthWidth)) +
              "\", not day " + std::to_string(d) + " of " + text;
        return std::nullopt;
    }
    return int32_t(days);
}
