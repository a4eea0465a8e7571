/*
 * Folds the months into sums per year for one lysimeter and sets them out as an HTML table, one
 * row per entry. The sums are worked out anew for each table.
 */
#include "overview_years.h"

#include "overview_words.h"

std::vector<YearSums> SumsByYear(const records::Overview& overview, int16_t lysimeter) {
    std::vector<YearSums> years;
    double freeWaterSum = 0;
    int levelDays = 0;
    for (const records::MonthOverview& month : overview.months) {
        // Only the last entry is compared, so the months of a year must stand together; a year
        // that came back later would get a second entry.
        if (years.empty() || years.back().year != month.year) {
            years.emplace_back().year = month.year;
            freeWaterSum = 0;
            levelDays = 0;
        }
        YearSums& year = years.back();
        const auto& own = month.lysimeters[std::size_t(lysimeter - 1)];
        year.precipitationMm += month.precipitationMm;
        year.drainMm += own.drainMm;
        year.sampledDays += int(own.sampled.size());
        year.unreadableDays += own.unreadableDays;
        freeWaterSum += own.freeWaterSumCm;
        levelDays += own.levelDays;
        // Dividing the summed readings by the summed days weights each month by its days with a
        // level. Sums of 310 cm over 31 days and 28 cm over 14 give 338 / 45 = 7.5, where the mean
        // of the monthly means would be 6. A year without such days keeps an empty mean.
        if (levelDays > 0) year.meanFreeWaterCm = freeWaterSum / levelDays;
    }
    return years;
}

std::string YearsTableHtml(const records::Overview& overview, int16_t language, int16_t lysimeter) {
    const OverviewWords& words = OverviewWordsOf(language);
    std::string html = "<table class=\"overview-years\">\n<caption>" +
                       XmlEscaped(words.yearsCaption + std::to_string(lysimeter)) + "</caption>\n<thead><tr>";
    for (const char* heading : {words.year, words.precipitationAxis, words.drainAxis, words.freeWaterAxis,
                                words.samplingDays, words.unreadableColumn}) {
        html += "<th scope=\"col\">" + XmlEscaped(heading) + "</th>";
    }
    html += "</tr></thead>\n<tbody>\n";
    for (const YearSums& year : SumsByYear(overview, lysimeter)) {
        // An empty mean is shown as a dash, so it is not taken for 0. The dash is a character
        // reference and must not pass through XmlEscaped, which would escape its ampersand.
        html += "<tr><th scope=\"row\">" + std::to_string(year.year) + "</th><td>" +
                Decimal(year.precipitationMm, words) + "</td><td>" + Decimal(year.drainMm, words) + "</td><td>" +
                (year.meanFreeWaterCm ? Decimal(*year.meanFreeWaterCm, words) : std::string("&#8211;")) +
                "</td><td>" + std::to_string(year.sampledDays) + "</td><td>" + std::to_string(year.unreadableDays) +
                "</td></tr>\n";
    }
    html += "</tbody>\n</table>\n";
    return html;
}
