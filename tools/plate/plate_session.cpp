#include "plate_session.h"

#include <charconv>
#include <chrono>

#include "DRELMIKS.h"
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
    for (int16_t step = 1; step < language; ++step) backend_.addKeys({keys::Right});
    backend_.addKeys({keys::Enter});
    DRELMIKS::KIESTAAL();
    UNTVOCH1::BIJSCHRIFT(program_.state.main.TAAL);
}

PaletteImage PlateSession::render(const PlateView& view, int32_t& windowStart, int16_t& days) {
    UNTVOCH0::Variables& d = program_.state.data;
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
    backend_.onKeyWait(nullptr);
    return picture;
}

std::optional<int32_t> ResolveDay(const std::string& text, std::string& why) {
    int32_t record = 0;
    const char* end = text.data() + text.size();
    if (auto [p, ec] = std::from_chars(text.data(), end, record); ec == std::errc() && p == end)
        return record;

    int y = 0;
    unsigned m = 0, d = 0;
    const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-' &&
                        std::from_chars(text.data(), text.data() + 4, y).ptr == text.data() + 4 &&
                        std::from_chars(text.data() + 5, text.data() + 7, m).ptr == text.data() + 7 &&
                        std::from_chars(text.data() + 8, end, d).ptr == end;
    using namespace std::chrono;
    const year_month_day date{year{y}, month{m}, day{d}};
    if (!shaped || !date.ok()) {
        why = "\"" + text + "\" is neither a record number nor a date YYYY-MM-DD";
        return std::nullopt;
    }
    const auto days = (sys_days{date} - sys_days{1963y / January / 1}).count();
    UNTVOCH0::Variables& data = Program().data;
    if (days < 0 || days > data.XRECNR) {
        why = text + " lies outside the daily records (record " + std::to_string(days) + ")";
        return std::nullopt;
    }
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
