/*
 * Turns a sheet of hours per registration into payroll rows in FOLHA and recalculates the bonds
 * concerned. carregarPonto fills the list from a spreadsheet or a saved dataset. importarPonto
 * then has gravarLinhasPonto replace the AN, HE and FA rows and collect the bonds touched,
 * calculates those bonds and commits everything together. quantidadesPonto alone decides which
 * categories a line yields; it is asked once to find the events needed and again to write, so both
 * steps agree. An exception during this undoes the deletes, the new rows and the calculation
 * alike.
 */
#include "integration/ImportaPonto.h"

#include "calculation/CalculoLote.h"
#include "data/AppErrors.h"
#include "data/PayRowStore.h"
#include "platform/dataset/ClientDataset.h"
#include "platform/office/XlsReader.h"

#include <QHash>
#include <QSet>

#include <cfenv>
#include <cmath>

namespace integration {

namespace {

// Every rounding of the import: to the nearest whole number, halves to the even one.
std::int64_t inteiroPar(double v)
{
    // nearbyint follows the thread's rounding mode, so the mode is set for this one call and then
    // put back for the other code. 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    const int modo = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(modo);
    return std::int64_t(r);
}

struct EstruturaPonto
{
    // Codes from the bond's first payroll row of the month, copied into the new rows. cargoVinculo
    // and nivsal come from the bond's register instead and go to the calculation.
    calculation::BondOfRow bond;
    std::int64_t cargoVinculo = 0;
    std::optional<std::int64_t> nivsal;
    std::int64_t cdFunciona = 0;
    // The categories of the payroll's rows the bond has now: only these have old rows to delete.
    bool temAN = false, temHE = false, temFA = false;
    // Knows just the three categories: whatever is not AN or HE is answered as FA.
    bool tem(const QString& cprov) const
    {
        return cprov == QLatin1String("AN") ? temAN : cprov == QLatin1String("HE") ? temHE : temFA;
    }
};

// The event a category's rows are written under, read once and applied to all the lines.
struct EventoDoPonto
{
    std::int64_t codigo = 0;
    QChar operacao, fixo;
};

} // namespace

void carregarPonto(const QString& caminho, ds::ClientDataset& lista)
{
    // Only the number of fields is compared, so an active list with the same count is taken to
    // have the right layout.
    if (!lista.isActive() || lista.fieldCount() != int(camposPonto().size()))
        troca::preparar(lista, camposPonto());
    lista.emptyDataset();
    try {
        if (!caminho.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive)) {
            lista.loadFromFile(caminho);
            return;
        }
        office::XlsReader xls(caminho);
        // Columns are matched to fields by position, not by heading, and those past the seventh
        // are ignored. A narrower sheet leaves the remaining fields unset.
        const std::uint16_t colunas = std::min<std::uint16_t>(xls.columns(), 7);
        // Row 2 is always taken; the rows after it while column A holds something.
        for (std::uint32_t linha = 1; linha < xls.rows(); ++linha) {
            if (linha > 1 && xls.cell(linha, 0).isEmpty())
                break;
            lista.append();
            for (std::uint16_t c = 0; c < colunas; ++c) {
                const office::XlsCell cel = xls.cell(linha, c);
                ds::Field& f = lista.field(c);
                // The field is left unset, and gravarLinhasPonto later reads a null number as 0.
                if (cel.isEmpty())
                    continue;
                if (f.kind() == ds::FieldKind::Text) {
                    // Cut to the field's size, so text that is too long is shortened here and not
                    // refused.
                    f.setAsString(cel.toText().trimmed().left(f.size()));
                } else {
                    double v = 0;
                    // One bad number stops the whole load. Rows count from 0 here, so the message
                    // adds 1 to match what the spreadsheet shows.
                    if (!cel.toNumber(v))
                        throw office::XlsError(QStringLiteral("Valor \"%1\" da coluna %2 na linha %3 não é um número.")
                                                   .arg(cel.toText().left(40), f.name())
                                                   .arg(linha + 1));
                    f.setAsDouble(v);
                }
            }
            lista.post();
        }
        lista.first();
    } catch (...) {
        // Whatever failed, the caller gets back an open, empty list and the original error. The
        // failed load may have closed the list, or a bad cell may have left an appended row
        // unposted, which has to be cancelled before emptying.
        if (!lista.isActive())
            troca::preparar(lista, camposPonto());
        else {
            if (lista.isEditing())
                lista.cancel();
            lista.emptyDataset();
        }
        throw;
    }
}

// A positive balance gives AN and HE, a negative one gives FA, and zero gives nothing. AN depends
// on the balance too: adicNoturno counts only when saldo is positive and positive balances are not
// being ignored.
QuantidadesPonto quantidadesPonto(double cargaHoraria, double adicNoturno, double saldo, double saldoDias,
                                  bool desconsiderarSaldoPositivo)
{
    QuantidadesPonto q;
    if (!desconsiderarSaldoPositivo && saldo > 0) {
        q.an = inteiroPar(adicNoturno);
        q.he = inteiroPar(saldo);
    }
    if (saldo < 0) {
        const double v = saldoDias >= 0 ? saldo : saldoDias;
        std::int64_t n = -inteiroPar(v);
        // From 30 up, the hours per day round to at least 1, so the division below cannot be by
        // zero. With cargaHoraria 220, saldo -16 and saldoDias 0: 220 / 30 rounds to 7, and 16 / 7
        // rounds to 2. Below 30 the amount is kept undivided. Either way the result is capped at
        // 30.
        if (cargaHoraria >= 30) {
            const std::int64_t horasDia = inteiroPar(cargaHoraria / 30);
            n = inteiroPar(double(n) / double(horasDia));
        }
        q.fa = std::min<std::int64_t>(n, 30);
    }
    return q;
}

// Writes within the caller's transaction and leaves commit and rollback to it. When recusa is
// filled in, the return comes before the first delete, so nothing has changed.
ResultadoPonto gravarLinhasPonto(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesPonto& o,
                                 std::vector<calculation::VinculoLote>& calcular, const ProgressoPonto& progresso)
{
    ResultadoPonto r;
    auto num = [&](const char* n) {
        const ds::Field& f = lista.fieldByName(QString::fromLatin1(n));
        return f.isNull() ? 0.0 : f.asDouble();
    };

    // The categories the rows need, each with its event, before anything changes.
    QSet<QString> precisa;
    for (lista.first(); !lista.eof(); lista.next()) {
        const QuantidadesPonto q =
            quantidadesPonto(num("CARGA_HORARIA"), num("ADIC_NOTURNO"), num("SALDO"), num("SALDO_DIAS"), o.desconsiderarSaldoPositivo);
        if (q.an)
            precisa << QStringLiteral("AN");
        if (q.he)
            precisa << QStringLiteral("HE");
        if (q.fa)
            precisa << QStringLiteral("FA");
    }
    QHash<QString, EventoDoPonto> eventos;
    {
        db::Query ev(tx, QStringLiteral("SELECT FIRST 1 CODIGO, OPERACAO, FIXO FROM PROVENTOS WHERE CPROV = :C ORDER BY CODIGO"));
        for (const char* c : {"AN", "HE", "FA"}) {
            const QString cprov = QString::fromLatin1(c);
            // An event is demanded only for categories that some line yields; a sheet without
            // negative balances does not need one for FA.
            if (!precisa.contains(cprov))
                continue;
            ev.bind(QStringLiteral("C"), cprov);
            ev.execute();
            if (!ev.next()) {
                r.recusa = QStringLiteral("Não há evento da categoria %1 cadastrado. Nada foi importado.").arg(cprov);
                return r;
            }
            EventoDoPonto e;
            e.codigo = ev.value(0).toInt();
            const QString operacao = ev.value(1).toString(), fixo = ev.value(2).toString();
            e.operacao = operacao.isEmpty() ? QChar(calculation::kOperacaoValor) : operacao.at(0);
            e.fixo = fixo.isEmpty() ? QChar(calculation::kNaoFixo) : fixo.at(0);
            ev.close();
            eventos.insert(cprov, e);
        }
    }

    // The structure codes of each bond's first pay row in the payroll, the bond's post and level, and
    // which of the three categories it has rows of, read once.
    QHash<QString, EstruturaPonto> estruturas;
    {
        // The inner query takes the lowest CODIGO per registration and flags the categories
        // present; joining back to FOLHA fetches the codes of that one row. The left join keeps
        // bonds that are missing from the register.
        db::Query q(tx, QStringLiteral(
                            "SELECT F.MATRICULA, F.CD_FUNCIONA, F.CD_DEPTO, F.CD_SETOR, F.CD_ORGAO, F.CD_LOTA, F.CD_FONTE, "
                            "F.VINCULO, F.CD_UNID_ORC, F.CD_CARGO, VF.CARGO, VF.CD_NIVSAL, VF.CD_FUNCIONA, "
                            "P.TEM_AN, P.TEM_HE, P.TEM_FA "
                            "FROM (SELECT MATRICULA, MIN(CODIGO) PRIMEIRA, MAX(IIF(CPROV = 'AN', 1, 0)) TEM_AN, "
                            "MAX(IIF(CPROV = 'HE', 1, 0)) TEM_HE, MAX(IIF(CPROV = 'FA', 1, 0)) TEM_FA "
                            "FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES "
                            "AND TIPOFOLHA = :TIPO GROUP BY MATRICULA) P JOIN FOLHA F ON F.CODIGO = P.PRIMEIRA "
                            "LEFT JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA"));
        q.bind(QStringLiteral("ANO"), o.ano);
        q.bind(QStringLiteral("MES"), o.mes);
        q.bind(QStringLiteral("TIPO"), QString(o.tipoFolha));
        q.execute();
        while (q.next()) {
            EstruturaPonto e;
            e.bond.cdFunciona = q.value(1).toInt();
            e.bond.departamento = q.value(2).toInt();
            e.bond.setor = q.value(3).toInt();
            e.bond.orgao = q.value(4).toInt();
            e.bond.lotacao = q.value(5).toInt();
            e.bond.fonte = q.value(6).toInt();
            e.bond.vinculo = q.value(7).toInt();
            e.bond.unidOrc = q.value(8).toInt();
            e.bond.cargo = q.value(9).toInt();
            e.cargoVinculo = q.value(10).toInt();
            if (!q.value(11).isNull())
                e.nivsal = q.value(11).toInt();
            // Without a register entry, the person number on the payroll row is used.
            e.cdFunciona = q.value(12).isNull() ? e.bond.cdFunciona : q.value(12).toInt();
            e.temAN = q.value(13).toInt() != 0;
            e.temHE = q.value(14).toInt() != 0;
            e.temFA = q.value(15).toInt() != 0;
            // Trimmed, as the registration from the list is below; otherwise padded text would
            // never match.
            estruturas.insert(q.value(0).toString().trimmed(), e);
        }
    }

    calcular.clear();
    QSet<QString> jaCalcula;
    calculation::PayRowStore store(tx);
    const int total = lista.recordCount();
    // The category rows each bond gets, and per category the bonds whose old rows go first.
    std::vector<calculation::PayRow> novas;
    QHash<QString, QStringList> apagar;
    {
        int pos = 0;
        for (lista.first(); !lista.eof(); lista.next()) {
            ++pos;
            // A false answer cancels the run. The exception reaches importarPonto, which rolls
            // back and passes it on.
            if (progresso && !progresso(pos, total))
                throw data::Abort();
            const QString matricula = lista.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
            const auto it = estruturas.constFind(matricula);
            // No payroll row means no structure codes to copy, so the line is left out and its
            // registration is listed once in semFolha.
            if (it == estruturas.constEnd()) {
                if (!r.semFolha.contains(matricula))
                    r.semFolha << matricula;
                continue;
            }
            const QuantidadesPonto q = quantidadesPonto(num("CARGA_HORARIA"), num("ADIC_NOTURNO"), num("SALDO"),
                                                        num("SALDO_DIAS"), o.desconsiderarSaldoPositivo);
            const calculation::PayrollKey key{matricula, o.ano, o.mes, o.tipoFolha};
            bool escreveu = false;
            const std::pair<const char*, std::optional<std::int64_t>> linhas[] = {{"AN", q.an}, {"HE", q.he}, {"FA", q.fa}};
            for (const auto& [c, quantidade] : linhas) {
                // Tests whether a quantity was set, not its size: a saldo of 0.4 rounds to an HE
                // quantity of 0 and still gets a row.
                if (!quantidade)
                    continue;
                const QString cprov = QString::fromLatin1(c);
                const EventoDoPonto& ev = eventos[cprov];
                if (it->tem(cprov)) {
                    QStringList& bonds = apagar[cprov];
                    // Looks only at the last entry, which catches repeated neighbouring lines
                    // cheaply. A repeat further apart merely deletes the same rows again.
                    if (bonds.isEmpty() || bonds.last() != matricula)
                        bonds << matricula;
                }
                calculation::PayRow row = calculation::newPayRow(key, QChar('N'), it->bond, ev.codigo, cprov, o.usuario, o.hoje);
                row.quantidade = sys::Currency::fromUnits(*quantidade);
                row.baseCalculo = sys::Currency();
                row.vlTotalPro = sys::Currency();
                row.operacao = ev.operacao;
                row.fixo = ev.fixo;
                row.tipoProv = cprov == QLatin1String("FA") ? QChar(calculation::kDesconto) : QChar(calculation::kProvento);
                row.acao = QChar('C');
                row.tipoCalculo = QChar('1');
                novas.push_back(std::move(row));
                escreveu = true;
            }
            // A bond is calculated once however many lines it has, in the order of first
            // appearance, and only if a row was made for it.
            if (escreveu && !jaCalcula.contains(matricula)) {
                jaCalcula.insert(matricula);
                calculation::VinculoLote v;
                v.matricula = matricula;
                v.cdFunciona = it->cdFunciona;
                v.nivsal = it->nivsal;
                v.cdCargo = it->cargoVinculo;
                calcular.push_back(v);
            }
        }
        // The old rows of each category, of the bonds that have any, many bonds a statement (one prepared
        // statement, the last batch padded with its last registration), then the new rows through the store.
        constexpr int kLote = 200;
        QStringList marcas;
        for (int i = 0; i < kLote; ++i)
            marcas << QStringLiteral(":M%1").arg(i);
        db::Query apaga(tx, QStringLiteral("DELETE FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF = :MES AND TIPOFOLHA = :TIPO "
                                           "AND CPROV = :CPROV AND MATRICULA IN (%1)")
                                .arg(marcas.join(QLatin1Char(','))));
        // Deletes come before the new rows are added, since they select by category and would
        // remove those as well.
        for (auto it = apagar.cbegin(); it != apagar.cend(); ++it) {
            const QStringList& bonds = it.value();
            for (int i = 0; i < bonds.size(); i += kLote) {
                apaga.bind(QStringLiteral("ANO"), o.ano);
                apaga.bind(QStringLiteral("MES"), o.mes);
                apaga.bind(QStringLiteral("TIPO"), QString(o.tipoFolha));
                apaga.bind(QStringLiteral("CPROV"), it.key());
                // The statement has 200 markers and all must be bound. With 450 bonds it runs
                // three times; the last run binds 50 registrations and repeats the final one 150
                // times, which changes nothing in an IN list.
                for (int k = 0; k < kLote; ++k)
                    apaga.bind(QStringLiteral("M%1").arg(k), bonds[std::min<int>(i + k, int(bonds.size()) - 1)]);
                apaga.executeUpdate();
            }
        }
        // A bond listed more than once: its last line's rows stand, as the deletes before each write left them.
        QHash<QString, int> ultima;
        // A later insert replaces the earlier index, so the last row per bond and category wins.
        // If positions 0 and 5 are both AN rows of one bond, only 5 is written. Categories are
        // kept apart: HE from one line and FA from a later one both stand.
        for (int i = 0; i < int(novas.size()); ++i)
            ultima.insert(novas[std::size_t(i)].matricula + QLatin1Char('|') + novas[std::size_t(i)].cprov, i);
        for (int i = 0; i < int(novas.size()); ++i) {
            calculation::PayRow& row = novas[std::size_t(i)];
            if (ultima.value(row.matricula + QLatin1Char('|') + row.cprov) != i)
                continue;
            store.add(row);
            ++r.linhasGravadas;
        }
    }
    return r;
}

ResultadoPonto importarPonto(db::Transaction& tx, ds::ClientDataset& lista, const OpcoesPonto& o,
                             data::MessageSink& mensagens, const ProgressoPonto& progresso)
{
    std::vector<calculation::VinculoLote> calcular;
    ResultadoPonto r;
    try {
        r = gravarLinhasPonto(tx, lista, o, calcular, progresso);
        // A refusal is a normal result, not an exception; only queries have run, so there is
        // nothing to undo.
        if (!r.recusa.isEmpty())
            return r;
        if (!calcular.empty()) {
            calculation::CalculoLote lote{tx, o.ano, o.mes, o.tipoFolha, calculation::Motor::Antigo, o.usuario, o.hoje, mensagens};
            // The whole list is calculated twice, after all the new rows are in place, so
            // progresso is handed to two separate rounds.
            for (int vez = 0; vez < 2; ++vez)
                calculation::calcularVinculosLote(lote, calcular, progresso);
        }
        r.vinculosCalculados = int(calcular.size());
        // The only commit, reached after the calculation, so new rows are never committed without
        // their bonds having been calculated.
        tx.commitRetaining();
    } catch (...) {
        tx.rollbackRetaining();
        throw;
    }
    return r;
}

} // namespace integration
