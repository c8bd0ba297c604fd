#pragma once
// The one place that reads and writes pay rows (FOLHA) row by row: a bond's
// payroll loaded, rows added with the defaults of a row an engine adds,
// updated, deleted by bond, competence, payroll type and category, a bond's
// changes written in one go, and the net pay.
//
// Every value is bound; each statement is prepared once per store and reused.
// The store never commits: its caller commits (retaining) where its rule says.
// A database refusal (a structure code that does not exist, a required column
// left null) raises db::Error and leaves the row unwritten.

#include "data/PayRow.h"
#include "platform/db/Db.h"

#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace calculation {

// One payroll of one bond: rows with this MATRICULA, ANO_REF, MES_REF and TIPOFOLHA.
struct PayrollKey
{
    QString matricula;
    QString ano;
    QString mes;
    QChar tipoFolha = QChar(kFolhaNormal);
};

// What a row an engine adds copies of its bond (VINCULOS_FUNCIONARIO).
struct BondOfRow
{
    std::int64_t cdFunciona = 0;
    std::int64_t orgao = 0;
    std::int64_t unidOrc = 0;
    std::int64_t setor = 0;
    std::int64_t lotacao = 0;
    std::int64_t fonte = 0;
    std::int64_t departamento = 0;
    std::int64_t cargo = 0;
    std::int64_t vinculo = 0;
};

class PayRowStore
{
public:
    explicit PayRowStore(db::Transaction& tx);
    ~PayRowStore();
    PayRowStore(const PayRowStore&) = delete;
    PayRowStore& operator=(const PayRowStore&) = delete;

    // The bond's rows of the payroll, in the order they were written (CODIGO).
    std::vector<PayRow> load(const PayrollKey& key);

    // The event of a category for a row an engine adds: the lowest CODIGO of
    // the events with that CPROV (read once per store); none when there is no
    // such event (the caller shows its category's message and adds nothing).
    std::optional<std::int64_t> eventOfCategory(const QString& cprov);

    // A row as an engine adds it, not yet written: DAT_GERAR `hoje`, the
    // competence and payroll type of `key`, USUARIO the operator, the person
    // and structure codes of the bond, the category's event, TIPO_CALCULO '1',
    // QUANTIDADE 1, ACAO 'C', TIPODECIMO `tipoDecimo`; TIPOPROV, OPERACAO,
    // FIXO, BASE_CALCULO and the amount are the category's to set. None when
    // the category has no event.
    std::optional<PayRow> newRow(const PayrollKey& key, QChar tipoDecimo, const BondOfRow& bond, const QString& cprov,
                                 const QString& usuario, const QDate& hoje);

    // Writes a new row (CODIGO from GEN_FOLHA) and sets its codigo.
    void add(PayRow& row);
    // Writes every column of a row by its CODIGO; false when it no longer exists.
    bool update(const PayRow& row);
    // Deletes one row by CODIGO; false when there was none.
    bool remove(std::int64_t codigo);
    // Deletes the payroll's rows of one category (or every row when cprov is
    // empty); the number deleted.
    std::int64_t removeRows(const PayrollKey& key, const QString& cprov = {});

    // Writes a bond's changes in one go: rows without codigo are added (their
    // codigo set), rows that differ from their `original` (same codigo) are
    // updated, original rows no longer in `rows` are deleted.
    struct Written
    {
        int added = 0;
        int updated = 0;
        int removed = 0;
    };
    Written write(const std::vector<PayRow>& original, std::vector<PayRow>& rows);

    // Net pay of the payroll, never stored: Σ VL_TOTAL_PRO − Σ VL_TOTAL_DSP
    // (nulls as 0) over rows whose event has ACUM_LIQUIDO 'S'.
    sys::Currency netPay(const PayrollKey& key);

    // The statements of this store prepared so far (each at most once).
    int preparedStatements() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The row newRow gives, for a known event of the category (an engine that
// has the events in memory builds its rows with this).
PayRow newPayRow(const PayrollKey& key, QChar tipoDecimo, const BondOfRow& bond, std::int64_t event,
                 const QString& cprov, const QString& usuario, const QDate& hoje);

// "CODIGO, DAT_GERAR, ..." in the order of payRowColumns(): the select list
// that readPayRow reads.
QString payRowSelectList();
// A PayRow from a select of payRowSelectList(), read by position.
PayRow readPayRow(const db::Query& q);

} // namespace calculation
