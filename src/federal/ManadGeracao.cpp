/*
 * Builds the whole file in one pass over one transaction: gerarManad checks the parameters, reads
 * the declarant, opens the output and then writes the blocks in their fixed order, closing with
 * counts taken from what was written. Each K step runs its own statement, fills a record struct
 * and hands it to the matching formatter of federal::manad. The counters in ResultadoManad serve
 * both as progress position and as the figures of the closing records, so each one has to move
 * exactly once per line written. The master step is the delicate one: it walks several cursors
 * ordered by person side by side and depends on that shared order. Refusals are raised before the
 * output is opened, and the output is committed after the last line.
 */
#include "federal/ManadGeracao.h"

#include "calculation/ImpostosLoads.h"
#include "calculation/TabelasImpostos.h"
#include "data/DecimoTerceiro.h"
#include "data/FigurasFolha.h"
#include "data/FuncaoGeral.h"
#include "data/NomePessoaArquivo.h"

#include <QHash>
#include <QSet>

#include <map>
#include <tuple>
#include <vector>

namespace federal {

namespace manad_geracao {

using Params = std::vector<std::pair<QString, db::Value>>;

// Runs one statement and returns it executed but not yet advanced, so callers call next() before
// reading a value. The same parameter list can be passed to statements that use some of the names
// or none, since a name the statement lacks is skipped.
db::Query abrirManad(db::Transaction& tx, const QString& sql, const Params& params)
{
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        if (q.hasParameter(nome))
            q.bind(nome, valor);
    q.execute();
    return q;
}

// The event's code in the file: its court code unless that fills to "000", else its own.
QString codigoEvento(const QString& cdTcm, const QString& codigo)
{
    // A missing code, "0", "00" and "000" all fill to "000" and give way to the event's own code.
    // Other codes are returned trimmed but not filled: " 12 " is written as "12", not "012".
    const QString t = cdTcm.trimmed();
    return FuncaoGeral::PadleftChar(t, u'0', 3) == QLatin1String("000") ? codigo : t;
}

// The competence as written: "13" and the year for the final thirteenth of a "D" payroll.
QString competenciaEscrita(const QString& ano, const QString& mes, const QString& tipoDecimo, const QString& t)
{
    // Both marks are needed: "F" on a payroll whose court code is not "D" keeps its month. For
    // 2023, a "D" payroll marked "F" gives "132023", while March of an "N" payroll gives "032023".
    return tipoDecimo == QLatin1String("F") && t == QLatin1String("D") ? QStringLiteral("13") + ano : mes + ano;
}

// The conditions every selected pay row meets (alias F, V the bond type, TF the payroll type).
// A rescission's items carry the 13th kind 'R' in the month's payroll: they are the month's
// payroll's items (the payroll types know the kinds N, A and F), written as 'N' in every statement.
const char* const kFolhaDoRegime = " V.REG_PREV = '1' AND V.INFSEFIP = 'S' AND F.TIPOFOLHA NOT IN ('A','F','P') "
                                   "AND F.ANO_REF || F.MES_REF BETWEEN :INI AND :FIM ";

// Finds the bases of one master in the maps. It is filled by position, both in chaveBase and in
// the mapa.find call, and five of its fields are strings, so a changed field order would still
// compile but the lookup would miss. The comparison must cover every field: without orgao, a bond
// paid in two organs in one month would share a single entry.
struct ChaveBase
{
    QString matricula, ano, mes, t, tipoDecimo;
    std::int64_t orgao = 0;
    bool operator<(const ChaveBase& o) const
    {
        return std::tie(matricula, ano, mes, t, tipoDecimo, orgao) < std::tie(o.matricula, o.ano, o.mes, o.t, o.tipoDecimo, o.orgao);
    }
};

// Net amounts of one key, credits less deductions over the events flagged for INSS or IR. Either
// may be negative; regK250 then writes "0".
struct Bases
{
    sys::Currency inss, irrf;
};

} // namespace manad_geracao


// The checks run in order and the first failure is the one reported.
QString validarManad(const ParametrosManad& p)
{
    if (p.caminho.trimmed().isEmpty())
        return QStringLiteral("Informe o caminho do arquivo.");
    // This has to come before the comparison: an invalid QDate sorts before any valid one, so a
    // missing start would otherwise pass as an early date.
    if (!p.inicio.isValid() || !p.fim.isValid())
        return QStringLiteral("Informe o início e o fim do período.");
    // Equal dates pass, so a period may be a single day; gerarManad then takes the whole month of
    // that day.
    if (p.fim < p.inicio)
        return QStringLiteral("O fim do período é anterior ao início.");
    return {};
}

QDate dataPagamentoManad(int ano, int mes)
{
    // The two steps cannot add up: a Monday lands on a Saturday, which the Sunday test leaves
    // alone. 30/04/2012, a Monday, becomes 28/04/2012, and a month that ends on a Saturday keeps
    // its last day.
    QDate d(ano, mes, FuncaoGeral::lastdayofmonth(mes, ano));
    if (d.dayOfWeek() == Qt::Monday)
        d = d.addDays(-2);
    if (d.dayOfWeek() == Qt::Sunday)
        d = d.addDays(-1);
    return d;
}

// The order of the steps is the order of the lines in the file, so a block cannot be moved without
// changing the layout. An exception at any point leaves the function before the commit at its end.
ResultadoManad gerarManad(db::Transaction& tx, const ParametrosManad& p)
{
    using namespace manad_geracao;
    if (const QString recusa = validarManad(p); !recusa.isEmpty())
        throw ErroManad(recusa);
    // Competences are compared as text with ANO_REF || MES_REF, which sorts correctly because both
    // sides are four digits of year and two of month. The days are dropped: 15/01/2023 to
    // 10/02/2023 selects "202301" to "202302", both months whole, although record 0000 still shows
    // the exact dates.
    const QString ini = p.inicio.toString(QStringLiteral("yyyyMM"));
    const QString fim = p.fim.toString(QStringLiteral("yyyyMM"));
    const Params periodo = {{QStringLiteral("INI"), ini}, {QStringLiteral("FIM"), fim}};
    // The callback is optional, and calling an empty std::function would throw, hence the test in
    // this one place.
    auto progresso = [&](const QString& texto, int posicao, int total) {
        if (p.progresso)
            p.progresso(texto, posicao, total);
    };

    db::Query ent = abrirManad(tx,
                          QStringLiteral("SELECT RAZAO_SOCIAL, INSCRICAO, COD_IBGE FROM ENTIDADE WHERE ENT_PADRAO = 'S'"),
                          {});
    if (!ent.next())
        throw ErroManad(QStringLiteral("Não há entidade em uso (ENT_PADRAO = 'S') cadastrada."));
    // The CNPJ read here is repeated in the K records below, so it is taken once and the cursor
    // closed.
    const QString razao = ent.value(0).toString().trimmed();
    const QString cnpj = ent.value(1).toString().trimmed();
    const QString codMun = ent.value(2).toString().trimmed();
    ent.close();
    // The declarant's state is the entity's own, from the configuration (never a fixed one); a
    // file without it would be refused by the receiver, so none is made.
    const QString uf = db::scalar(tx, QStringLiteral("SELECT FIRST 1 UF FROM PARAMS_SYSTEM")).toString().trimmed();
    if (uf.isEmpty())
        throw ErroManad(kMsgManadSemUf);

    // The writer is a reference obtained from saida, so saida has to live until the last write.
    // The rename function is set before the file is opened.
    textfile::Output saida;
    if (p.renomear)
        saida.setRename(p.renomear);
    textfile::Writer& w = saida.open(p.caminho);
    ResultadoManad r;

    // Opening block.
    manad::Reg0000 r0;
    r0.nome = razao;
    r0.cnpj = cnpj;
    r0.uf = uf;
    r0.codMun = codMun;
    r0.indCentr = QStringLiteral("0");
    r0.dtaIni = p.inicio;
    r0.dtaFim = p.fim;
    r0.codVer = QStringLiteral("003");
    // Cut to two characters, so a caller may pass a longer text that begins with the code.
    r0.codFin = p.finalidade.left(2);
    r0.indEd = QStringLiteral("2");
    w.write(manad::reg0000(r0));
    w.write(manad::reg0001(QStringLiteral("0")));
    w.write(manad::reg0050(p.contabilista));
    w.write(manad::reg0100(p.empresaTecnica));
    // The five lines of the block: 0000, 0001, 0050, 0100 and this 0990 itself. Adding a record to
    // the opening block changes this number and the table of counts at the end.
    w.write(manad::reg0990(5));
    w.write(manad::regI001());
    w.write(manad::regI990());
    w.write(manad::regK001(QStringLiteral("0")));

    // Workers: one per bond with a pay row of the period.
    {
        // The bond type on the pay row decides who is selected, while the category written comes
        // from the bond type on the bond's own record; the two may differ. The joins to the bond
        // and the person are inner, so a bond lacking either gets no K050. A bond without court
        // data still appears, thanks to the left join.
        db::Query q = abrirManad(
            tx,
            QStringLiteral(
                "SELECT VF.MATRICULA, FUNC.CPF, FUNC.PIS_PASEP, V.CATEGORIA, FUNC.NOME, FUNC.DATANASC, VF.DAT_ADMISS, "
                "VF.DATA_DESLIG, FT.TR_SERV_PUBLICO, FT.TIPO_EXPED, FT.NUM_EXPED, FT.DATA_EXPED, COUNT(*) OVER () "
                // The bonds of the period's pay rows, read once: as an IN subquery the engine would
                // search the whole period's rows again for every bond.
                "FROM (SELECT DISTINCT F.MATRICULA FROM FOLHA F JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                "WHERE") + QString::fromLatin1(kFolhaDoRegime) + QStringLiteral(
                ") S JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = S.MATRICULA "
                "JOIN FUNCIONARIO FUNC ON FUNC.MATRICULA = VF.CD_FUNCIONA "
                "LEFT JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                "LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO "
                "ORDER BY VF.MATRICULA"),
            periodo);
        // Comparing with the previous row is enough because the statement orders by MATRICULA,
        // which keeps the rows of one bond together. Without that order a bond could be written
        // twice.
        QString anterior;
        while (q.next()) {
            const QString matricula = q.value(0).toString();
            if (matricula == anterior)
                continue;   // a second court-data row of the same bond
            anterior = matricula;
            manad::RegK050 k;
            k.cnpj = cnpj;
            // The start of the period stands in for a change date; K100 and K150 take the same
            // date.
            k.dtaIncAlt = p.inicio;
            k.codRegTrab = matricula;
            k.cpf = q.value(1).toString().trimmed();
            k.nit = q.value(2).toString().trimmed();
            k.sefip = q.value(3).toString();
            k.nome = nomePessoaArquivo(q.value(4).toString());
            k.dtaNasc = q.value(5).toDate();
            k.dtaAdm = q.value(6).toDate();
            k.dtaDemiss = q.value(7).toDate();
            k.trServPublico = q.value(8).toString();
            k.tipoExped = q.value(9).toString().trimmed();
            k.numAtoNom = q.value(10).toString().trimmed();
            k.dtaNom = q.value(11).toDate();
            w.write(manad::regK050(k));
            // The total counts a bond's second court-data row too, so the gauge never passes it.
            progresso(QStringLiteral(" Gerando cadastro de Funcionários "), ++r.k050, q.value(12).toInt());
        }
    }

    // Organs: every one.
    {
        db::Query q = abrirManad(tx, QStringLiteral("SELECT CODIGO, NOME FROM ORGAO ORDER BY CODIGO"), {});
        // Collected before writing because the progress call needs the total, which this statement
        // does not return.
        std::vector<manad::RegK100> k100;
        while (q.next()) {
            manad::RegK100 k;
            k.dtaInclusao = p.inicio;
            k.cod = q.value(0).toString();
            k.cnpj = cnpj;
            k.desc = q.value(1).toString().trimmed();
            k100.push_back(std::move(k));
        }
        progresso(QStringLiteral(" Gerando cadastro de Órgãos "), 0, int(k100.size()));
        for (const manad::RegK100& k : k100) {
            w.write(manad::regK100(k));
            progresso(QStringLiteral(" Gerando cadastro de Órgãos "), ++r.k100, int(k100.size()));
        }
    }

    // Pay events used in the period.
    {
        // The court code is a subselect limited to one row, so an event with several court codes
        // still gives a single K150. The events come from all pay rows of the period, without the
        // conditions of kFolhaDoRegime, so the list may hold events that no K300 mentions.
        db::Query q = abrirManad(tx,
                            QStringLiteral("SELECT P.CODIGO, P.NOME, (SELECT FIRST 1 I.CD_TCM FROM IR_TCM_CE I "
                                           "WHERE I.CD_PROVENTO = P.CODIGO) FROM PROVENTOS P WHERE P.CODIGO IN ("
                                           "SELECT DISTINCT F.CD_PROVENTO FROM FOLHA F "
                                           "WHERE F.ANO_REF || F.MES_REF BETWEEN :INI AND :FIM) ORDER BY P.CODIGO"),
                            periodo);
        std::vector<manad::RegK150> k150;
        while (q.next()) {
            manad::RegK150 k;
            k.cnpj = cnpj;
            k.dtaInclusao = p.inicio;
            // Passed through the same function as the item's code in K300, so that both records
            // apply the same rule when choosing between court code and own code.
            k.cod = codigoEvento(q.value(2).toString(), q.value(0).toString());
            k.desc = q.value(1).toString().trimmed();
            k150.push_back(std::move(k));
        }
        for (const manad::RegK150& k : k150) {
            w.write(manad::regK150(k));
            progresso(QStringLiteral(" Gerando cadastro de Eventos "), ++r.k150, int(k150.size()));
        }
    }

    // Payroll masters, written as they are read, person by person (the masters come in person
    // order): the bases of each over its own organ and thirteenth mark, the dependants of its
    // person. A bond's rows carry one person, so its bases, whether it has a pay row and its
    // de-duplication keys are held for one person at a time; a bond paid under several persons
    // in the period (normally none) has them held for the whole run.
    {
        const QString doPeriodo = QStringLiteral(" WHERE F.ANO_REF || F.MES_REF BETWEEN :INI AND :FIM ");
        // Bonds whose pay rows carry more than one person. With persons 10, 10 and 12 the MIN is
        // 10 and the MAX 12, so the bond is listed. They need separate handling because ChaveBase
        // holds no person: loaded person by person, such a bond would show just the part of the
        // person being read.
        QSet<QString> variasPessoas;
        {
            db::Query q = abrirManad(tx,
                                     QStringLiteral("SELECT F.MATRICULA FROM FOLHA F") + doPeriodo
                                         + QStringLiteral("GROUP BY F.MATRICULA "
                                                          "HAVING MIN(F.CD_FUNCIONA) <> MAX(F.CD_FUNCIONA)"),
                                     periodo);
            while (q.next())
                variasPessoas.insert(q.value(0).toString());
        }
        // A bond's bases, person by person: a bond of several persons adds up its persons' parts.
        const QString sqlBases =
            QStringLiteral("SELECT F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, TF.COD_TIPO_TCM, F.CD_ORGAO, "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) AS TIPODECIMO, "
                           "SUM(IIF(P.INSS = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)), "
                           "SUM(IIF(P.IR = 'S', COALESCE(F.VL_TOTAL_PRO, 0) - COALESCE(F.VL_TOTAL_DSP, 0), 0)) "
                           "FROM FOLHA F JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA AND TF.TIPO_DECIMO = "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO)")
            + doPeriodo
            + QStringLiteral("GROUP BY F.CD_FUNCIONA, F.MATRICULA, F.ANO_REF, F.MES_REF, TF.COD_TIPO_TCM, F.CD_ORGAO, "
                             "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) ORDER BY F.CD_FUNCIONA");
        // Column 6, the thirteenth mark, goes before column 5, the organ, to follow the field
        // order of ChaveBase. Year, month, court code and mark are trimmed because the main loop
        // trims them too; padding on one side alone would make the lookup miss.
        const auto chaveBase = [](const db::Query& q) {
            return ChaveBase{q.value(1).toString(), q.value(2).toString().trimmed(), q.value(3).toString().trimmed(),
                             q.value(4).toString().trimmed(), q.value(6).toString().trimmed(), q.value(5).toInt()};
        };
        // The bonds with a non-zero pay row, person by person.
        const QString sqlComLinha =
            QStringLiteral("SELECT DISTINCT F.CD_FUNCIONA, F.MATRICULA FROM FOLHA F "
                           "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                           "JOIN TIPOS_FOLHA TF ON TF.TIPO_DECIMO = IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) AND "
                           "TF.COD_TIPO = F.TIPOFOLHA WHERE (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR "
                           "COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND")
            + QString::fromLatin1(kFolhaDoRegime) + QStringLiteral("ORDER BY F.CD_FUNCIONA");
        // Held until the end of the step, unlike the maps of a single person. If a bond has an
        // INSS base of 1000.00 under person 10 and 200.00 under person 12 for the same key, the
        // entry ends at 1200.00, and the += below is what joins them.
        std::map<ChaveBase, Bases> basesVarias;
        QSet<QString> comLinhaVarias;
        QSet<QString> escritosVarias;   // CNPJ, court code, bond, organ, competence written
        // Reads both statements once more from the start, a cost paid only when such bonds exist.
        if (!variasPessoas.isEmpty()) {
            db::Query b = abrirManad(tx, sqlBases, periodo);
            while (b.next())
                if (variasPessoas.contains(b.value(1).toString())) {
                    Bases& v = basesVarias[chaveBase(b)];
                    v.inss += b.value(7).toCurrency();
                    v.irrf += b.value(8).toCurrency();
                }
            db::Query l = abrirManad(tx, sqlComLinha, periodo);
            while (l.next())
                if (variasPessoas.contains(l.value(1).toString()))
                    comLinhaVarias.insert(l.value(1).toString());
        }

        // Three cursors now advance side by side: the bases, the bonds with a non-zero row and the
        // masters, all ordered by CD_FUNCIONA. haBase and haLinha tell whether their cursor stands
        // on a row not yet used. Changing the order of one statement would make the loops below
        // pass over rows that are still needed.
        db::Query bases = abrirManad(tx, sqlBases, periodo);
        bool haBase = bases.next();
        db::Query comLinha = abrirManad(tx, sqlComLinha, periodo);
        bool haLinha = comLinha.next();
        calculation::DependentesEmOrdem dependentes(tx);
        // The job and AGENT_NOCIV are part of the grouping, so a bond with two jobs in one month
        // comes as two rows; the key check below keeps the first in the statement's order.
        // COUNT(*) OVER () is worked out after the grouping and gives the number of these rows,
        // the maximum of the progress bar.
        db::Query q = abrirManad(
            tx,
            QStringLiteral("SELECT F.CD_FUNCIONA, TF.COD_TIPO_TCM, "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) AS TIPODECIMO, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, "
                           "F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV, COUNT(*) OVER () "
                           "FROM FOLHA F JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
                           "JOIN CARGOS C ON C.CODIGO = F.CD_CARGO JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                           "JOIN TIPOS_FOLHA TF ON TF.COD_TIPO = F.TIPOFOLHA AND TF.TIPO_DECIMO = "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) "
                           "WHERE") + QString::fromLatin1(kFolhaDoRegime)
                + QStringLiteral("GROUP BY F.CD_FUNCIONA, TF.COD_TIPO_TCM, "
                                 "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO), F.CD_ORGAO, F.MATRICULA, "
                                 "F.ANO_REF, F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV "
                                 "ORDER BY F.CD_FUNCIONA, TF.COD_TIPO_TCM, "
                                 "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO), F.CD_ORGAO, F.MATRICULA, "
                                 "F.ANO_REF, F.MES_REF, C.CBO, C.NOME, VF.AGENT_NOCIV"),
            periodo);
        // The person's part: bases, bonds with a pay row, de-duplication keys.
        std::int64_t pessoaBloco = 0;
        // Needed because pessoaBloco starts at 0: a first person with code 0 would otherwise look
        // like one already loaded.
        bool primeiro = true;
        std::map<ChaveBase, Bases> basesBloco;
        QSet<QString> comLinhaBloco;
        QSet<QString> escritosBloco;
        int posicao = 0;
        while (q.next()) {
            const std::int64_t pessoa = q.value(0).toInt();
            const QString t = q.value(1).toString().trimmed();
            const QString tipoDecimo = q.value(2).toString().trimmed();
            const std::int64_t orgao = q.value(3).toInt();
            const QString matricula = q.value(4).toString();
            const QString ano = q.value(5).toString().trimmed();
            const QString mes = q.value(6).toString().trimmed();
            // On a change of person the previous one's data is dropped and the next one's loaded.
            // This is what keeps memory to one person, and it works because a person's masters are
            // consecutive.
            if (primeiro || pessoa != pessoaBloco) {
                primeiro = false;
                pessoaBloco = pessoa;
                basesBloco.clear();
                comLinhaBloco.clear();
                escritosBloco.clear();
                // Passes over persons without a selected master, loads the rows of this one and
                // stops at the first greater code, leaving that row for later. With bases for
                // persons 3, 5, 5 and 8 and a master of person 5, row 3 is passed, both rows of 5
                // are loaded and the cursor waits on 8. Bonds of several persons are left out, as
                // their sums are already in basesVarias.
                for (; haBase && bases.value(0).toInt() <= pessoa; haBase = bases.next())
                    if (bases.value(0).toInt() == pessoa && !variasPessoas.contains(bases.value(1).toString()))
                        basesBloco[chaveBase(bases)] = {bases.value(7).toCurrency(), bases.value(8).toCurrency()};
                // The same walk over the bonds with a non-zero row. Bonds of several persons need
                // no exclusion here, since the test below looks them up in comLinhaVarias instead.
                for (; haLinha && comLinha.value(0).toInt() <= pessoa; haLinha = comLinha.next())
                    if (comLinha.value(0).toInt() == pessoa)
                        comLinhaBloco.insert(comLinha.value(1).toString());
            }
            // Reported before the two tests that may skip the row, so the bar reaches its maximum
            // even when masters are left out.
            progresso(QStringLiteral(" Gerando Mestres de Folha de Pagamento "), ++posicao, q.value(10).toInt());
            const bool varias = variasPessoas.contains(matricula);
            // The test is per bond over the whole period, not per competence: a bond with a value
            // in January and nothing but zeros in February passes for both months.
            if (!(varias ? comLinhaVarias : comLinhaBloco).contains(matricula))
                continue;
            const QString comp = competenciaEscrita(ano, mes, tipoDecimo, t);
            // Uses the competence as written, so the final thirteenth "132023" stays apart from
            // December "122023". The separator keeps neighbouring fields from running together:
            // bond "1" with organ "23" differs from bond "12" with organ "3".
            const QString chave = QStringList{cnpj, t, matricula, QString::number(orgao), comp}.join(u'\x1f');
            // A bond of several persons may return under a later person, after escritosBloco was
            // cleared, so its keys go to the set that lasts.
            QSet<QString>& escritos = varias ? escritosVarias : escritosBloco;
            if (escritos.contains(chave))
                continue;
            escritos.insert(chave);
            const std::vector<calculation::DependenteImposto>& deps = dependentes.daPessoa(pessoa);
            const std::map<ChaveBase, Bases>& mapa = varias ? basesVarias : basesBloco;
            // Searched by the row's own year, month and thirteenth mark, not by the written
            // competence. When nothing is found the record keeps its default bases.
            const auto b = mapa.find({matricula, ano, mes, t, tipoDecimo, orgao});
            manad::RegK250 k;
            k.cnpj = cnpj;
            k.codTipoTcm = t;
            k.codLotacao = QString::number(orgao);
            k.codTrabalhador = matricula;
            k.competencia = comp;
            // Worked out from the pay row's month even for a final thirteenth, because "13" in the
            // written competence is not a calendar month.
            k.dataPag = dataPagamentoManad(ano.toInt(), mes.toInt());
            k.cbo = q.value(7).toString().trimmed();
            k.codOcorre = q.value(9).toString().trimmed();
            k.descCargo = q.value(8).toString().trimmed();
            k.depIr = calculation::NumDepend(deps, mes, ano, QStringLiteral("S"));
            k.depSf = calculation::NumDepend(deps, mes, ano, QStringLiteral("N"));
            if (b != mapa.end()) {
                k.baseIrrf = b->second.irrf;
                k.basePs = b->second.inss;
            }
            w.write(manad::regK250(k));
            ++r.k250;
        }
        r.chavesK250 = int(escritosVarias.size());
    }

    // Payroll items, written as they are read (nothing is held per item); the bar's maximum is
    // the number of grouped rows, counted first.
    {
        // Kept without ORDER BY because it is used twice: wrapped in a COUNT and, with the order
        // added, for the reading. The aliases matter for the first use, since a derived table
        // needs a name for each column.
        const QString selecao =
            QStringLiteral("SELECT TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, F.MES_REF, "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) AS TIPODECIMO, P.CPROV, "
                           "P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, IR.CD_TCM, COALESCE(SUM(F.VL_TOTAL_PRO), 0) AS PRO, "
                           "COALESCE(SUM(F.VL_TOTAL_DSP), 0) AS DSP FROM FOLHA F "
                           "JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
                           "LEFT JOIN IR_TCM_CE IR ON IR.CD_PROVENTO = F.CD_PROVENTO "
                           "JOIN VINCULOS V ON V.CODIGO = F.VINCULO "
                           "JOIN TIPOS_FOLHA TF ON TF.TIPO_DECIMO = "
                           "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) AND TF.COD_TIPO = F.TIPOFOLHA "
                           "WHERE") + QString::fromLatin1(kFolhaDoRegime)
            + QStringLiteral("GROUP BY TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, F.MES_REF, P.CPROV, "
                             "P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, IR.CD_TCM, "
                             "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO) ");
        const int total = int(db::scalar(tx, QStringLiteral("SELECT COUNT(*) FROM (") + selecao + u')', periodo).toInt());
        db::Query q = abrirManad(
            tx,
            selecao
                + QStringLiteral("ORDER BY TF.COD_TIPO_TCM, F.CD_ORGAO, F.MATRICULA, F.ANO_REF, F.MES_REF, P.CPROV, "
                                 "P.INSS, P.IR, F.TIPOPROV, F.CD_PROVENTO, IR.CD_TCM, "
                                 "IIF(F.TIPODECIMO = 'R', 'N', F.TIPODECIMO)"),
            periodo);
        const QStringList inssEmpregados = data::categoriasInssEmpregados();
        int linha = 0;
        // Every grouped row advances linha, including those not written, so that it ends equal to
        // total.
        while (q.next()) {
            ++linha;
            const QString t = q.value(0).toString().trimmed();
            const QString tipoProv = q.value(9).toString().trimmed();
            // Credits are read from the sum of VL_TOTAL_PRO and other kinds from VL_TOTAL_DSP.
            // Groups that come to zero or less are not written, so a credit of 50.00 cancelled by
            // one of -50.00 leaves no K300.
            const sys::Currency valor = tipoProv == QLatin1String("P") ? q.value(12).toCurrency() : q.value(13).toCurrency();
            if (!(valor > sys::Currency())) {
                progresso(QStringLiteral(" Gerando Itens de Folha de Pagamento "), linha, total);
                continue;
            }
            const QString cprov = q.value(6).toString().trimmed();
            const bool inss = q.value(7).toString().trimmed() == QLatin1String("S");
            const bool ir = q.value(8).toString().trimmed() == QLatin1String("S");
            // The thirteenth's base: a thirteenth payroll's items, and the thirteenth's credits a
            // rescission pays in a month's payroll (taxed apart from the month's).
            const bool decimo =
                t == QLatin1String("D") || (tipoProv == QLatin1String("P") && data::creditoDecimoTerceiro(cprov));
            manad::RegK300 k;
            k.cnpj = cnpj;
            k.codTipoTcm = t;
            k.codLtc = q.value(1).toString();
            k.codRegTrab = q.value(2).toString();
            k.dtaComp = competenciaEscrita(q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                                           q.value(5).toString().trimmed(), t);
            k.codRubr = codigoEvento(q.value(11).toString(), q.value(10).toString());
            k.valor = valor;
            k.indRubr = tipoProv;
            // An event of an "N" payroll with IR = 'S' gets "1", the same event in a "D" payroll
            // gets "2", and one with IR = 'N' gets "3" in either.
            k.indBaseIrrf = ir ? (decimo ? QStringLiteral("2") : QStringLiteral("1")) : QStringLiteral("3");
            // The order of the tests matters: the event's INSS flag wins over its CPROV. An "SF"
            // event flagged 'S' is written as "1" or "2", and reaches "4" only without the flag.
            if (inss)
                k.indBasePs = decimo ? QStringLiteral("2") : QStringLiteral("1");
            else if (inssEmpregados.contains(cprov))   // the month's and the thirteenth's INSS
                k.indBasePs = QStringLiteral("3");
            else if (cprov == QLatin1String("SF"))
                k.indBasePs = QStringLiteral("4");
            else if (cprov == QLatin1String("LM"))
                k.indBasePs = QStringLiteral("5");
            else
                k.indBasePs = QStringLiteral("9");
            w.write(manad::regK300(k));
            // With 2 workers, 1 organ, 3 events, 2 masters and 6 items, K990 below receives 1 + 14
            // + 1 = 16, the ones being K001 and K990 itself.
            ++r.k300;
            progresso(QStringLiteral(" Gerando Itens de Folha de Pagamento "), linha, total);
        }
    }

    // Closing block.
    w.write(manad::regK990(1 + r.k050 + r.k100 + r.k150 + r.k250 + r.k300 + 1));
    w.write(manad::regL001());
    w.write(manad::regL990());
    w.write(manad::reg9001(QStringLiteral("0")));
    // One entry per record type, twenty in all, which is also the count given for "9900" because
    // each entry becomes one 9900 line. A new type needs an entry here, a higher "9900" count and
    // a higher figure in 9990.
    const std::vector<std::pair<const char*, int>> contagens = {
        {"0000", 1}, {"0001", 1}, {"I001", 1}, {"I990", 1}, {"0050", 1}, {"0100", 1}, {"0990", 1},
        {"K001", 1}, {"K050", r.k050}, {"K100", r.k100}, {"K150", r.k150}, {"K250", r.k250},
        {"K300", r.k300}, {"K990", 1}, {"L001", 1}, {"L990", 1}, {"9001", 1}, {"9900", 20},
        {"9990", 1}, {"9999", 1},
    };
    // Types with no lines are written too, with a count of 0, which keeps the number of 9900 lines
    // fixed at twenty.
    for (const auto& [tipo, n] : contagens)
        w.write(manad::reg9900(QString::fromLatin1(tipo), n));
    // 9001, the twenty 9900 lines, 9990 itself and 9999 make 23.
    w.write(manad::reg9990(23));
    // The one added is the 9999 line, not yet written at this point. In the example of 2, 1, 3, 2
    // and 6 K records, 47 lines come before it and it states 48.
    w.write(manad::reg9999(w.lines() + 1));
    r.linhas = w.lines();
    r.arquivo = saida.commit().value(0);
    return r;
}

} // namespace federal
