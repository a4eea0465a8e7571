/*
 * Builds the monthly overview in two passes. The first decodes the daily records in order and adds
 * each day to the month at the end of the list. The second runs the data checker over both sources
 * and turns its findings into day counts per month and lysimeter. The list of months must be
 * complete before the second pass, which finds a month by its index. A read failure in the first
 * pass returns before any finding is counted.
 */
#include "overview.h"

#include <limits>

#include "civil_date.h"
#include "data_check.h"
#include "day_fields.h"
#include "fields.h"
#include "records_of.h"

namespace records {

namespace {

using namespace fields;

// The month of the record, counted from January 1963.
int64_t MonthIndex(int64_t record) {
    const calendar::CivilDate date = calendar::DateOfRecord(record);
    // March 1964 gives 12 + 2 = 14. The result serves as an index into the months only while
    // record 0 lies in January 1963 and no month is left out.
    return (date.year - 1963) * 12 + (date.month - 1);
}

// Counts each day once among the days that do not read: a common field's finding for the
// month and every lysimeter, a lysimeter's for that lysimeter. Findings come in file order.
class UnreadableDays {
public:
    explicit UnreadableDays(std::vector<MonthOverview>& months) : months_(months) {}

    void mark(const Finding& finding) {
        // Findings on a whole file or on a profile record belong to no single day.
        if (finding.file != kDailyFileName || finding.record < 0) return;
        const int64_t index = MonthIndex(finding.record);
        if (index < 0 || uint64_t(index) >= months_.size()) return;
        MonthOverview& month = months_[std::size_t(index)];
        if (finding.lysimeter == 0) {
            // Findings of one record arrive together, so remembering the last record counted is
            // enough. After a precipitation finding on record 5, a drain finding for lysimeter 1
            // on that record adds nothing more.
            if (lastCommon_ != finding.record) ++month.unreadableDays;
            lastCommon_ = finding.record;
            for (int l = 1; l <= kLysimeters; ++l) markLysimeter(month, l, finding.record);
        } else {
            markLysimeter(month, finding.lysimeter, finding.record);
        }
    }

private:
    void markLysimeter(MonthOverview& month, int lysimeter, int64_t record) {
        int64_t& last = last_[std::size_t(lysimeter - 1)];
        if (last != record) ++month.lysimeters[std::size_t(lysimeter - 1)].unreadableDays;
        last = record;
    }

    std::vector<MonthOverview>& months_;
    int64_t lastCommon_ = -1;
    std::array<int64_t, kLysimeters> last_{-1, -1, -1, -1};
};

}  // namespace

Overview ComputeOverview(DataSource& daily, DataSource& profiles, std::size_t readBytes) {
    Overview overview;
    RecordsOf days(daily, kDailyRecordSize, readBytes);
    std::string_view record;
    for (int64_t n = 0; days.has(n); ++n) {
        if (!days.get(n, record, overview.readProblem)) {
            overview.unreadFile = kDailyFileName;
            return overview;
        }
        const calendar::CivilDate date = calendar::DateOfRecord(n);
        if (overview.months.empty() || overview.months.back().month != date.month ||
            overview.months.back().year != date.year) {
            MonthOverview next;
            next.year = date.year;
            next.month = date.month;
            next.firstRecord = n;
            overview.months.push_back(next);
        }
        MonthOverview& month = overview.months.back();
        ++month.days;
        for (int l = 1; l <= kLysimeters; ++l) {
            const DayFields day = DecodeDay(record, LysimeterPos(l));
            // Precipitation is common to the four lysimeters, so it is added once per day; 125
            // tenths add 12.5 mm.
            if (l == 1) month.precipitationMm += day.RCAS / 10;
            LysimeterMonth& lysimeter = month.lysimeters[std::size_t(l - 1)];
            lysimeter.drainMm += day.DRAIN / 100;
            if (day.PEILDAG) {
                lysimeter.freeWaterSumCm += day.PEILB;
                ++lysimeter.levelDays;
            }
            if (day.sampled) lysimeter.sampled.push_back(date.day);
        }
    }

    UnreadableDays unreadable(overview.months);
    CheckOptions options;
    // The checker hands on only the findings within this limit, and a day whose findings were held
    // back would go uncounted.
    options.listPerKind = std::numeric_limits<int64_t>::max();
    options.readBytes = readBytes;
    const CheckResult check =
        CheckDataSet(daily, profiles, [&](const Finding& finding) { unreadable.mark(finding); }, options);
    // The months and their sums stay; the day counts then cover only the findings handed on before
    // the check stopped.
    if (check.unreadFile) {
        overview.unreadFile = check.unreadFile;
        overview.readProblem = check.readProblem;
    }
    return overview;
}

}  // namespace records
