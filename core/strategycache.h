#pragma once

#include "core/strategy.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

// The solved table is kept between runs in a file of the user's cache folder, so it is
// worked out at most once per machine. The file starts with a header naming its format and
// the scoring rules it was solved for, and ends with a checksum of everything before it.
inline constexpr char StrategyFileName[] = "strategy.table";

// The user's cache folder for this program.
QString strategyCacheFolder();

// Writes the table to the file, replacing it whole; false when it cannot be written. Only
// a regular file is written: whatever else has the name (a link, a pipe) is replaced by it.
bool saveStrategyTable(const StrategyTable &table, const QString &fileName);

// The table in the file; none when the file is missing, of another format or other rules,
// damaged, or holds a table that is not whole.
std::optional<StrategyTable> loadStrategyTable(const QString &fileName);

// The table for this machine, from the cache when the file there is sound, else solved and
// stored there (a folder that cannot be written only means solving again next time). Safe
// to ask from any thread: the first caller loads or solves, and callers that come meanwhile
// wait for its table.
class StrategyStore
{
public:
    enum class Origin { None, Cache, Computed };
    using Solver = std::function<std::optional<StrategyTable>(const StrategyOptions &)>;

    // The solver is computeStrategyTable; tests put in a quicker one.
    explicit StrategyStore(const QString &folder = strategyCacheFolder(), Solver solve = computeStrategyTable);

    // The table, loading or solving it on the first call. The progress callback is told
    // the fraction solved, on the calling thread, only while the table is being solved.
    // None when stopped before the table was done; a later call starts again.
    std::shared_ptr<const StrategyTable> table(
        const std::function<void(double)> &progress = {}, std::stop_token stop = {});

    // Where the table came from; None until there is one.
    Origin origin() const;

    QString fileName() const { return m_fileName; }

private:
    const QString m_folder;
    const QString m_fileName;
    const Solver m_solve;
    mutable std::mutex m_mutex;
    std::shared_ptr<const StrategyTable> m_table;
    Origin m_origin = Origin::None;
};
