/*
 * Converts a process priority between its enum value, its list position, its job-file word and the
 * process component's class, all through one table of four entries. Lookups by position or by word
 * may find nothing and then give none; lookups by enum value fall back to the first entry.
 */
#include "jobs/ProcessPriority.h"

#include <array>

namespace ombrel {

namespace {

struct PriorityForms {
    ProcessPriority priority;
    int listPosition;
    const char* word;
    ProcessComponent::Priority component;
};

// Entries are kept in the list's order, which puts Real Time before High, unlike the enum's order.
constexpr std::array<PriorityForms, 4> forms{{
    {ProcessPriority::Idle, 0, "Idle", ProcessComponent::Priority::Idle},
    {ProcessPriority::Normal, 1, "Normal", ProcessComponent::Priority::Normal},
    {ProcessPriority::RealTime, 2, "Real Time", ProcessComponent::Priority::RealTime},
    {ProcessPriority::High, 3, "High", ProcessComponent::Priority::High},
}};

const PriorityForms& formsOf(ProcessPriority priority) {
    for (const PriorityForms& entry : forms) {
        if (entry.priority == priority) {
            return entry;
        }
    }
    // Reached only for a value outside the four enumerators, which then takes Idle's forms.
    return forms.front();
}

} // namespace

std::optional<ProcessPriority> processPriorityAtListPosition(int position) {
    for (const PriorityForms& entry : forms) {
        if (entry.listPosition == position) {
            return entry.priority;
        }
    }
    return std::nullopt;
}

int listPosition(ProcessPriority priority) {
    return formsOf(priority).listPosition;
}

QString processPriorityWord(ProcessPriority priority) {
    return QString::fromLatin1(formsOf(priority).word);
}

std::optional<ProcessPriority> processPriorityFromWord(const QString& word) {
    for (const PriorityForms& entry : forms) {
        // The comparison is exact and case-sensitive: "real time" or "HIGH" gives none.
        if (word == QLatin1String(entry.word)) {
            return entry.priority;
        }
    }
    return std::nullopt;
}

ProcessComponent::Priority processComponentPriority(ProcessPriority priority) {
    return formsOf(priority).component;
}

int niceValue(ProcessPriority priority) {
    return ProcessComponent::niceValue(processComponentPriority(priority));
}

} // namespace ombrel
