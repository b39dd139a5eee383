#pragma once

#include "core/bestplay/spreadtable.h"
#include "core/bestplay/strategy.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>

// The solved tables are kept between runs in files of the user's cache folder, so each is
// worked out at most once per machine. A file starts with a header naming its kind, its
// format and the scoring rules it was solved for, and ends with a checksum of everything
// before it; only a whole table is taken from it.
inline constexpr char StrategyFileName[] = "strategy.table";
inline constexpr char SpreadFileName[] = "spread.table";

// The user's cache folder for this program.
QString strategyCacheFolder();

// Writes the table to the file, replacing it whole; false when it cannot be written. Only
// a regular file is written: whatever else has the name (a link, a pipe) is replaced by it.
bool saveStrategyTable(const StrategyTable &table, const QString &fileName);
bool saveSpreadTable(const SpreadTable &table, const QString &fileName);

// The table in the file; none when the file is missing, of another kind, format or other
// rules, damaged, or holds a table that is not whole. A spread table must also be sound
// for the strategy table it goes with.
std::optional<StrategyTable> loadStrategyTable(const QString &fileName);
std::optional<SpreadTable> loadSpreadTable(const QString &fileName, const StrategyTable &strategy);

enum class TableOrigin { None, Cache, Computed };

// A table for this machine, from the cache when the file there is sound, else solved and
// stored there (a folder that cannot be written only means solving again next time). Safe
// to ask from any thread: the first caller loads or solves, and callers that come meanwhile
// wait for its table.
template <typename Table> class TableStore
{
public:
    using Origin = TableOrigin;
    using Solver = std::function<std::optional<Table>(const StrategyOptions &)>;

    // The table, loading or solving it on the first call. The progress callback is told
    // the fraction solved, on the calling thread, only while the table is being solved.
    // None when stopped before the table was done; a later call starts again.
    std::shared_ptr<const Table> table(const std::function<void(double)> &progress = {}, std::stop_token stop = {});

    // Where the table came from; None until there is one.
    Origin origin() const;

    QString folder() const { return m_folder; }
    QString fileName() const { return m_fileName; }

protected:
    using Loader = std::function<std::optional<Table>(const QString &)>;
    using Saver = std::function<bool(const Table &, const QString &)>;

    TableStore(const QString &folder, const char *name, Solver solve, Loader load, Saver save);

private:
    const QString m_folder;
    const QString m_fileName;
    const Solver m_solve;
    const Loader m_load;
    const Saver m_save;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Table> m_table;
    Origin m_origin = Origin::None;
};

// The strategy table.
class StrategyStore : public TableStore<StrategyTable>
{
public:
    // The solver is computeStrategyTable; tests put in a quicker one.
    explicit StrategyStore(const QString &folder = strategyCacheFolder(), Solver solve = computeStrategyTable);
};

// The spread table of a strategy table, kept beside it.
class SpreadStore : public TableStore<SpreadTable>
{
public:
    // The solver is computeSpreadTable for `strategy`.
    explicit SpreadStore(std::shared_ptr<const StrategyTable> strategy, const QString &folder = strategyCacheFolder(),
        Solver solve = {});
};

extern template class TableStore<StrategyTable>;
extern template class TableStore<SpreadTable>;
