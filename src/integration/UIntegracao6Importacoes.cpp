// Stage 6: the imports of the accounting's files: its agents (100), the organs'
// and sectors' closing (190), the classification of organs (200), of sectors
// (220) and of items (240), after which the run writes 480 again. Each import
// commits once at its end; an error rolls it back and says so in its box.

#include "UIntegracaoEtapas.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"

#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace integration {

using namespace uintegracao_detalhe;

namespace {

// Loads the accounting's files into the INTEGRAFOL tables: the public imports hand their work as a
// lambda to importar, which owns the file check, the loading, the commit and the rollback. 100
// first clears the years found in its file, while 190 and 200 merge row by row and leave the
// table's other rows in place. 220 and 240 go through importarPorChave, which builds its SQL from
// column lists and tries an update before an insert. They share the context's transaction, so a
// failure also undoes whatever else was still uncommitted in it.
const QString kErroAgentes = QStringLiteral("Erro ao tentar importar agentes públicos da contabilidade");
const QString kErroFechamento =
    QStringLiteral("Erro ao tentar importar Situação de fechamento de órgãos-setores da contabilidade");
// Shared by 200, 220 and 240, which show the same box on failure.
const QString kErroEnquadramento = QStringLiteral("Erro ao tentar importar enquadramento contábil de órgãos/secretarias");

// Runs an import: a missing file gives `semArquivo`; any error rolls back to
// the last commit, shows the import's box and gives false.
template <class F>
bool importar(const ContextoIntegracao& c, const QString& arquivo, bool semArquivo, const QString& erro, F&& corpo)
{
    // Tested before the try, so a missing file neither commits nor rolls back and shows no box;
    // the caller learns of it from the result alone.
    if (!QFileInfo::exists(arquivo))
        return semArquivo;
    try {
        ds::ClientDataset d;
        carregar(d, arquivo);
        corpo(d);
        // Reached only when corpo ran to its end, so a file is stored whole or not at all. The
        // retaining commit keeps the transaction's context open for whatever next uses c.tx().
        c.tx().commitRetaining();
        return true;
    } catch (const std::exception&) {
        c.tx().rollbackRetaining();
        c.aviso(erro);
        return false;
    }
}

} // namespace

bool importaINTEGRAFOL100(const ContextoIntegracao& c, const QString& arquivo)
{
    // A missing file counts as success here, unlike in the other imports, and leaves the table as
    // it was.
    return importar(c, arquivo, true, kErroAgentes, [&](ds::ClientDataset& d) {
        const QString colCpf = colunaCpf(d, arquivo);
        const QStringList cols = {"EXERCICIO", "CDORGAO", "CDUNIDADE", "PAPELAGEN", "DTINIAGEN", "NMPESSAGEN",
                                  "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "COMPENVIO"};
        // The fields are looked up only for the exception a missing one raises, so that a file
        // short of a column fails before any year is deleted.
        for (const QString& col : cols)
            coluna(d, arquivo, col);
        // The agents of the years the file brings are replaced; other years stay.
        QSet<QString> anos;
        // The years are gathered in a pass of their own because a delete made while storing would
        // remove rows just written. Rows of 2023, 2023 and 2024 give two deletes; a file without
        // rows gives none.
        for (d.first(); !d.eof(); d.next())
            anos.insert(d.fieldByName(QStringLiteral("EXERCICIO")).asString());
        for (const QString& a : anos)
            c.tx().execute(QStringLiteral("delete from INTEGRAFOL100 where EXERCICIO = :ANO"), {{QStringLiteral("ANO"), a}});
        // Two rows of the file with the same five matching columns end as one, the later one's
        // name, CPF and other values replacing the earlier one's.
        db::Query grava(c.tx(), QStringLiteral(
            "update or insert into INTEGRAFOL100 (EXERCICIO, CDORGAO, CDUNIDADE, PAPELAGEN, DTINIAGEN, NMPESSAGEN, "
            "FRMINGRESS, TIPOVINCUL, NUEXPENOME, COMPENVIO, CDCFPAGEN) values (:EXERCICIO, :CDORGAO, :CDUNIDADE, "
            ":PAPELAGEN, :DTINIAGEN, :NMPESSAGEN, :FRMINGRESS, :TIPOVINCUL, :NUEXPENOME, :COMPENVIO, :CDCFPAGEN) "
            "matching (EXERCICIO, CDORGAO, CDUNIDADE, PAPELAGEN, DTINIAGEN)"));
        const int total = d.recordCount();
        int i = 0;
        for (d.first(); !d.eof(); d.next()) {
            c.passo(QStringLiteral("Importando Agentes Públicos "), ++i, total);
            for (const QString& col : cols)
                grava.bind(col, d.fieldByName(col).value());
            // Bound apart from the list because the file may spell this column in two ways, while
            // the table and the parameter have one.
            grava.bind(QStringLiteral("CDCFPAGEN"), d.fieldByName(colCpf).value());
            grava.executeUpdate();
        }
    });
}

bool importaINTEGRAFOL190(const ContextoIntegracao& c, const QString& arquivo)
{
    // A missing file gives false here, without a box.
    return importar(c, arquivo, false, kErroFechamento, [&](ds::ClientDataset& d) {
        const QStringList cols = {"EXERCICIO", "CDSECRETA", "CDSETOR", "ULTCOMPBLO"};
        for (const QString& col : cols)
            coluna(d, arquivo, col);
        // Nothing is deleted first: a known year, organ and sector gets the file's ULTCOMPBLO, a
        // new one is added, and rows the file does not bring stay.
        db::Query grava(c.tx(), QStringLiteral(
            "update or insert into INTEGRAFOL190 (EXERCICIO, CDSECRETA, CDSETOR, ULTCOMPBLO) values (:EXERCICIO, "
            ":CDSECRETA, :CDSETOR, :ULTCOMPBLO) matching (EXERCICIO, CDSECRETA, CDSETOR)"));
        const int total = d.recordCount();
        int i = 0;
        for (d.first(); !d.eof(); d.next()) {
            c.passo(QStringLiteral("Situação de fechamento de órgãos-setores"), ++i, total);
            for (const QString& col : cols)
                grava.bind(col, d.fieldByName(col).value());
            grava.executeUpdate();
        }
    });
}

bool importaINTEGRAFOL200(const ContextoIntegracao& c, const QString& arquivo)
{
    return importar(c, arquivo, false, kErroEnquadramento, [&](ds::ClientDataset& d) {
        const QStringList cols = {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDORGAO"};
        for (const QString& col : cols)
            coluna(d, arquivo, col);
        // The four columns are the whole row and also its key, so importing the same file again
        // adds nothing, while another CDORGAO for the same CDSECRETA and date becomes a further
        // row.
        db::Query grava(c.tx(), QStringLiteral(
            "update or insert into INTEGRAFOL200 (EXERCICIO, DTCOMPINIC, CDSECRETA, CDORGAO) values (:EXERCICIO, "
            ":DTCOMPINIC, :CDSECRETA, :CDORGAO) matching (EXERCICIO, DTCOMPINIC, CDSECRETA, CDORGAO)"));
        const int total = d.recordCount();
        int i = 0;
        for (d.first(); !d.eof(); d.next()) {
            c.passo(QStringLiteral("Importando enquadramento contábil de órgãos/secretarias "), ++i, total);
            // A row without an organ code classifies nothing and is left out. The gauge has
            // already counted it, so it still reaches the total.
            if (d.fieldByName(QStringLiteral("CDORGAO")).asString().isEmpty())
                continue;
            for (const QString& col : cols)
                grava.bind(col, d.fieldByName(col).value());
            grava.executeUpdate();
        }
    });
}

namespace {

// 220 and 240: a row known by its look-up columns keeps its first competence
// and takes the new values; an unknown one is added whole.
template <class F>
bool importarPorChave(const ContextoIntegracao& c, const QString& arquivo, const QString& tabela,
                      const QStringList& busca, const QStringList& novas, const QStringList& todas,
                      const QString& texto, F&& valorDe)
{
    // `busca` finds the row, `todas` holds the values replaced on it, and `novas` the columns
    // written only on insertion. `novas` has to include those of `busca`, or a later row of the
    // file would not find the one just inserted. `valorDe` gives a column's value from the current
    // row, which lets a caller map names that differ between file and table.
    return importar(c, arquivo, false, kErroEnquadramento, [&](ds::ClientDataset& d) {
        QStringList sets, conds, cols, params;
        for (const QString& t : todas)
            sets << t + QStringLiteral(" = :") + t;
        for (const QString& b : busca)
            conds << b + QStringLiteral(" = :") + b;
        for (const QString& n : novas + todas) {
            cols << n;
            params << QStringLiteral(":") + n;
        }
        // For 220 this gives "update INTEGRAFOL220 set CDORGAO = :CDORGAO,CDUNIDADE = :CDUNIDADE
        // where EXERCICIO = :EXERCICIO and CDSECRETA = :CDSECRETA and CDSETOR = :CDSETOR".
        // Parameters bear their column's name, so `busca` and `todas` must not share a column.
        db::Query atualiza(c.tx(), QStringLiteral("update %1 set %2 where %3")
                                       .arg(tabela, sets.join(u','), conds.join(QStringLiteral(" and "))));
        db::Query insere(c.tx(), QStringLiteral("insert into %1 (%2) values (%3)")
                                     .arg(tabela, cols.join(u','), params.join(u',')));
        const int total = d.recordCount();
        int i = 0;
        for (d.first(); !d.eof(); d.next()) {
            c.passo(texto, ++i, total);
            for (const QString& b : busca)
                atualiza.bind(b, valorDe(d, b));
            for (const QString& t : todas)
                atualiza.bind(t, valorDe(d, t));
            // A count of zero means the key is unknown. If the file brings one key twice, with
            // different DTCOMPINIC, the first row is inserted with its date and the second only
            // updates the values, its own date being dropped. Where the table holds several dates
            // for the key, the update reaches them all.
            if (atualiza.executeUpdate() == 0) {
                for (const QString& n : novas + todas)
                    insere.bind(n, valorDe(d, n));
                insere.executeUpdate();
            }
        }
    });
}

} // namespace

bool importaINTEGRAFOL220(const ContextoIntegracao& c, const QString& arquivo)
{
    // DTCOMPINIC is among the inserted columns but not among the look-up ones, which is what lets
    // a known sector keep its date.
    return importarPorChave(c, arquivo, QStringLiteral("INTEGRAFOL220"), {"EXERCICIO", "CDSECRETA", "CDSETOR"},
                            {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR"}, {"CDORGAO", "CDUNIDADE"},
                            QStringLiteral("Importando enquadramento contábil de órgãos/secretarias "),
                            [&](const ds::ClientDataset& d, const QString& col) {
                                // Columns are looked up as rows are handled, not beforehand; a
                                // missing one throws and importar undoes the rows already stored.
                                return coluna(d, arquivo, col).value();
                            });
}

// What is stored here is read back by classificacao240 for the 540 values, where a match on organ,
// sector, bond type and item takes precedence over the event's own classification.
bool importaINTEGRAFOL240(const ContextoIntegracao& c, const QString& arquivo)
{
    return importarPorChave(c, arquivo, QStringLiteral("INTEGRAFOL240"),
                            {"EXERCICIO", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"},
                            {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"},
                            {"CLASSITEM", "TPACUMULA"},
                            QStringLiteral("Enquadramento contábil dos itens remuneratórios "),
                            [&](const ds::ClientDataset& d, const QString& col) {
                                // The file calls the classification CLASSIITEM.
                                return coluna(d, arquivo, col == QLatin1String("CLASSITEM") ? QStringLiteral("CLASSIITEM")
                                                                                             : col)
                                    .value();
                            });
}

} // namespace integration
