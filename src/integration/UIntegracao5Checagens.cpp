// Stage 5: the checks of the files the accounting sent back: its agents (100)
// against the persons and their bonds' acts, its classification (240) against
// the keys 480 stored, and its closing mark (260). Faults go to the run's error
// list; the exchange's run goes on to the imports only when the checks pass.

#include "UIntegracaoEtapas.h"

#include "platform/dataset/ClientDataset.h"
#include "platform/db/Db.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <vector>

namespace integration {

using namespace uintegracao_detalhe;

namespace {

// Gives the trimmed text of a column in the row where the dataset's cursor stands, so the caller
// must position `d` first. It serves the competence and the message texts; the values matched
// against the database are read through `coluna` directly and keep their blanks.
QString valor(const ds::ClientDataset& d, const QString& arquivo, const QString& nome)
{
    return coluna(d, arquivo, nome).asString().trimmed();
}

} // namespace

// Checks the file's rows against sets read from the database beforehand. A fault sets the result
// to false but does not stop the loop, so one run lists the faults of the whole file. A missing
// file passes.
bool validaINTEGRAFOL100(const ContextoIntegracao& c, const QString& arquivo, ds::ClientDataset& erros,
                         const QString& ano, const QString& mes)
{
    if (!QFileInfo::exists(arquivo))
        return true;
    ds::ClientDataset d;
    carregar(d, arquivo);
    const QString colCpf = colunaCpf(d, arquivo);
    // The results are dropped: the lookups run here so that whatever `coluna` does about a column
    // the file lacks happens before the queries, even for a file without rows.
    for (const char* col : {"COMPENVIO", "CDORGAO", "CDUNIDADE", "NMPESSAGEN", "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME"})
        coluna(d, arquivo, QString::fromLatin1(col));

    // Persons by CPF and the act numbers of their bonds by form of entry and
    // relation type: read once, not once per row of the file.
    QSet<QString> cpfs;
    // A set, because a person may have several bonds with the same form and relation; the file's
    // act needs to match just one of them.
    QHash<QString, QSet<QString>> atos;   // cpf|form|relation -> act numbers
    {
        db::Query q(c.tx(), QStringLiteral("select CPF from FUNCIONARIO where CPF is not null"));
        q.execute();
        while (q.next())
            cpfs.insert(q.value(0).toString());
    }
    {
        // Inner joins: a bond without a court row adds no entry, and the act check below lets a
        // combination without an entry pass.
        db::Query q(c.tx(), QStringLiteral(
            "select FUNC.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED from FUNCIONARIO FUNC "
            "join VINCULOS_FUNCIONARIO VF on VF.CD_FUNCIONA = FUNC.MATRICULA "
            "join FUNCIONARIO_TCMCE FT on FT.MATRICULA = VF.MATRICULA"));
        q.execute();
        while (q.next())
            atos[q.value(0).toString() + u'|' + q.value(1).toString() + u'|' + q.value(2).toString()].insert(
                q.value(3).toString());
    }

    // Year first, so that comparing texts follows time: for January 2015 this is "201501", and a
    // file row of 022015 orders after it and is skipped.
    const QString compRun = ano + mes;
    bool ok = true;
    const int total = d.recordCount();
    int i = 0;
    for (d.first(); !d.eof(); d.next()) {
        c.passo(QStringLiteral("Analisando arquivo 100: "), ++i, total);
        // Compared as competences, year then month: 122014 comes before 012015.
        if (competenciaOrdenavel(valor(d, arquivo, QStringLiteral("COMPENVIO"))) > compRun)
            continue;
        // Not trimmed, like the CPFs read from the database above: the lookups need both texts
        // equal to the last character.
        const QString cpf = coluna(d, arquivo, colCpf).asString();
        const QString orgao = valor(d, arquivo, QStringLiteral("CDORGAO"));
        const QString unidade = valor(d, arquivo, QStringLiteral("CDUNIDADE"));
        const QString nome = valor(d, arquivo, QStringLiteral("NMPESSAGEN"));
        // An unknown CPF gets this one fault; the act check is skipped, since it compares with
        // bonds of a known person.
        if (!cpfs.contains(cpf)) {
            ok = false;
            inserirErro(erros, QStringLiteral("CPF_NOT_FOUND"),
                        QStringLiteral("Funcionário com CPF não encontrado no arquivo 500:\r CDORGAO: ") + orgao
                            + QStringLiteral("\r CDUNIDADE: ") + unidade + QStringLiteral("\r CDCPFAGEN: ") + cpf
                            + QStringLiteral("\r NMPESSAGEN: ") + nome,
                        QStringLiteral("100"));
            continue;
        }
        const QString tipo = coluna(d, arquivo, QStringLiteral("TIPOVINCUL")).asString();
        const QString forma = coluna(d, arquivo, QStringLiteral("FRMINGRESS")).asString();
        const QString ato = coluna(d, arquivo, QStringLiteral("NUEXPENOME")).asString();
        // The act can be compared only when the form, the relation and the number are all given; a
        // row lacking one of them is accepted.
        if (tipo.isEmpty() || forma.isEmpty() || ato.isEmpty())
            continue;
        // A fault needs a known combination with other numbers. With acts 12 and 15 stored under
        // the key, a file row with 15 passes and one with 20 is reported; a key with no stored
        // acts passes too.
        const auto it = atos.constFind(cpf + u'|' + forma + u'|' + tipo);
        if (it == atos.constEnd() || it->contains(ato))
            continue;
        ok = false;
        inserirErro(erros, QStringLiteral("EXPED_NOT_FOUND"),
                    QStringLiteral("Funcionário com Dados do SIM Divergentes do arquivo 500:\r CDORGAO   : ") + orgao
                        + QStringLiteral("\r CDUNIDADE : ") + unidade + QStringLiteral("\r CDCPFAGEN : ") + cpf
                        + QStringLiteral("\r NMPESSAGEN: ") + nome + QStringLiteral("\r FRMINGRESS: ") + forma
                        + QStringLiteral("\r TIPOVINCUL: ") + tipo + QStringLiteral("\r NUEXPENOME: ") + ato,
                    QStringLiteral("100"));
    }
    return ok;
}

// Goes from the stored keys to the file: each key 480 holds for the year must have a row there
// with a class. Rows of the file that match no stored key are not reported. The month is unused,
// as the keys are those of the whole year.
bool validaINTEGRAFOL240(const ContextoIntegracao& c, const QString& arquivo, ds::ClientDataset& erros,
                         const QString& ano, const QString&)
{
    struct Linha
    {
        QString exercicio, sec, setor, vinc, item;
    };
    std::vector<Linha> linhas480;
    {
        // The order fixes the sequence in which faults reach the error list.
        db::Query q(c.tx(), QStringLiteral("select EXERCICIO, CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU "
                                           "from INTEGRAFOL480 where EXERCICIO = :ANO "
                                           "order by CDSECRETA, CDSETOR, CDVINCULO, CDITEMREMU"));
        q.bind(QStringLiteral("ANO"), ano);
        q.execute();
        while (q.next())
            linhas480.push_back({txt(q, 0), txt(q, 1), txt(q, 2), txt(q, 3), txt(q, 4)});
    }
    if (!QFileInfo::exists(arquivo))
        return true;
    ds::ClientDataset d;
    carregar(d, arquivo);
    // The file's rows by the five key columns; the first row of a key answers.
    QHash<QString, int> porChave;
    // Without stored keys the loop below has nothing to look up, so the file is not indexed and
    // the check passes.
    if (!linhas480.empty()) {
        const QStringList chave = {"EXERCICIO", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU"};
        // The fields are looked up once; each then gives the value of the row the cursor is on.
        std::vector<const ds::Field*> campos;
        for (const QString& k : chave)
            campos.push_back(&coluna(d, arquivo, k));
        int n = 0;
        // `n` counts rows from zero in step with the cursor, because `moveTo` later uses it to
        // return to the row. A `continue` that skipped the increment would point keys at wrong
        // rows.
        for (d.first(); !d.eof(); d.next(), ++n) {
            QStringList partes;
            for (const ds::Field* f : campos)
                partes << f->asString();
            // The separator keeps neighbouring columns apart: "1" and "23" give 1|23, while "12"
            // and "3" give 12|3.
            const QString k = partes.join(u'|');
            // A later duplicate is ignored even if it has a class and the first row has none.
            if (!porChave.contains(k))
                porChave.insert(k, n);
        }
    }
    bool ok = true;
    int i = 0;
    const int total = int(linhas480.size());
    for (const Linha& l : linhas480) {
        c.passo(QStringLiteral("Analisando arquivo 240: "), ++i, total);
        // The parts must follow the same order and separator as the index built above.
        const auto it = porChave.constFind(QStringList{l.exercicio, l.sec, l.setor, l.vinc, l.item}.join(u'|'));
        if (it == porChave.constEnd()) {
            ok = false;
            inserirErro(erros, QStringLiteral("NOT_FOUND"),
                        QStringLiteral("Enquadramento não encontrado no arquivo 240:\r CDSECRETA: ") + l.sec
                            + QStringLiteral("\r CDSETOR: ") + l.setor + QStringLiteral("\r CDVINCULO: ") + l.vinc
                            + QStringLiteral("\r CDITEMREMU: ") + l.item,
                        QStringLiteral("240"));
            continue;
        }
        // Puts the cursor on the matched row, from which the class and the message's fields are
        // then read.
        d.moveTo(*it);
        if (coluna(d, arquivo, QStringLiteral("CLASSIITEM")).asString().trimmed().isEmpty()) {
            ok = false;
            inserirErro(erros, QString(),
                        QStringLiteral("Classificação não informada no arquivo 240:\r CDSECRETA: ")
                            + d.fieldByName(QStringLiteral("CDSECRETA")).asString() + QStringLiteral("\r CDSETOR: ")
                            + d.fieldByName(QStringLiteral("CDSETOR")).asString() + QStringLiteral("\r CDVINCULO: ")
                            + d.fieldByName(QStringLiteral("CDVINCULO")).asString() + QStringLiteral("\r CDITEMREMU: ")
                            + d.fieldByName(QStringLiteral("CDITEMREMU")).asString(),
                        QString());
        }
    }
    return ok;
}

// Has no error list, so a refusal reaches the caller only as false. A missing file passes, but an
// existing one must carry the mark in its first row.
bool validaINTEGRAFOL260(const ContextoIntegracao&, const QString& arquivo)
{
    if (!QFileInfo::exists(arquivo))
        return true;
    ds::ClientDataset d;
    carregar(d, arquivo);
    const ds::Field& f = coluna(d, arquivo, QStringLiteral("CONCLUIDO"));
    d.first();
    // End of file is tested first because an empty file has no row to read; it counts as not
    // closed. The comparison is exact, so "ok" or a padded "OK " does not pass.
    return !d.eof() && f.asString() == QLatin1String("OK");
}

} // namespace integration
