/*
 * Builds the court files of pay items and of the grants of those items to agents, taking the rows
 * of the competence from the payroll tables. Each generator runs a query, has item() or
 * concessao() fill the values its row shares with a sister file, adds the act's own number, type
 * and dates, and turns the record into a line. IR and CR pass their records through the key checks
 * of ctx.analisador before a line is made, while ER and SR do not. IR, ER and SR gather their
 * lines in memory and hand them over at the end; CR writes as it reads and has to close its output
 * last.
 */
#include "sim/GeradoresItensSIM.h"

#include "data/FuncaoGeral.h"
#include "sim/LeituraGeradores.h"
#include "sim/RegistrosSIM.h"

#include <QFileInfo>

namespace sim {

namespace itens_detail {

using geradores::Selecao;

QString statusItem(const QString& arquivo, int pos, int total)
{
    return QStringLiteral("Status: Gerando Arquivo %1     Item %2 de %3").arg(arquivo).arg(pos).arg(total);
}

// The values of an event's court data common to IR and ER.
RegistroItem item(const Selecao& s, const ParametrosGeracao& p)
{
    // The act fields (tipo_amp, num_amp, data_amp, num_ato, data_ato, data_pato) stay unset here,
    // because IR and ER fill them from different columns of the same row.
    RegistroItem r;
    r.comp = {p.ano, p.mes};
    r.municipio = p.codmun;
    // CODIGO goes in beside the court's code, and concessao() passes the same pair, so a change to
    // these arguments has to be made in both places or an item and its grants may stop carrying
    // the same code.
    r.cod_item = geradores::codigoItem(p.prefeitura, s.s(QStringLiteral("CD_TCM")), s.i(QStringLiteral("CODIGO")));
    // A credit is a remuneration; anything else is taken as a deduction.
    r.tipo_item = s.s(QStringLiteral("TIPO")).trimmed() == u"+" ? QStringLiteral("R") : QStringLiteral("D");
    r.descricao_item = s.s(QStringLiteral("NOME"));
    // Class B goes out as a blank and any other class as registered, without outer spaces: " B "
    // becomes empty, " C " becomes "C".
    const QString classe = s.s(QStringLiteral("CLASSIFICACAO")).trimmed();
    r.classe = classe == u"B" ? QString() : classe;
    return r;
}

const QString kColunasItem = QStringLiteral(
    "P.CODIGO, P.NOME, P.TIPO, I.CD_TCM, I.CLASSIFICACAO, I.T_AMPARO, I.NUM_AMPARO, I.DATA_AMPARO, I.NUM_DECRETO, "
    "I.DATA_DECRETO, I.DTA_PUBLI_DECRETO, I.TIPO_AMP_ER, I.NUM_AMP_ER, I.DATA_AMP_ER, I.NUM_NORMA_ER, "
    "I.DATA_NORMA_ER, I.DATA_PUBLI_NORMA_ER");

// The grant's values common to CR and SR.
RegistroConcessao concessao(const Selecao& s, const ParametrosGeracao& p)
{
    // The four values of the act (NUmExped_conc, TExpedConc, DataExped, DaPubli) are left to the
    // caller, since CR picks them among several acts and SR reads them from its own columns.
    RegistroConcessao r;
    r.comp = {p.ano, p.mes};
    r.municipio = p.codmun;
    r.versao = p.versao;
    r.orgao = s.s(QStringLiteral("CDORG_TCM"));
    r.unid_org = s.s(QStringLiteral("CD_UNID_ORC_TCM"));
    r.Cpf = s.s(QStringLiteral("CPF"));
    // Only the first character is kept here and in the next line; an empty value stays empty.
    r.FIngresso = s.s(QStringLiteral("F_INGRESSO")).left(1);
    r.RelServPub = s.s(QStringLiteral("TR_SERV_PUBLICO")).left(1);
    r.Num_Exped = s.s(QStringLiteral("NUM_EXPED"));
    // The query has to select both CD_TCM and CONC_CD_PROVENTO for this, whichever of the two
    // files it serves.
    r.CodItem = geradores::codigoItem(p.prefeitura, s.s(QStringLiteral("CD_TCM")),
                                      s.i(QStringLiteral("CONC_CD_PROVENTO")));
    return r;
}

ChaveAgente chaveConcessao(const RegistroConcessao& r)
{
    // The values are matched by position, so their order matters. The item code is not among them:
    // it goes to the key check as a separate argument. Reading from the record, not from the
    // query, lets imported rows use the same key.
    return {r.municipio, r.versao, r.orgao, r.unid_org, r.Cpf, r.FIngresso, r.RelServPub, r.Num_Exped};
}

// The first value that is not blank.
QString primeiro(std::initializer_list<QString> valores)
{
    // Spaces alone count as blank, but the chosen value is returned untrimmed: from "", "  " and "
    // 12" the result is " 12".
    for (const QString& v : valores)
        if (!v.trimmed().isEmpty())
            return v;
    return {};
}

QDate primeira(std::initializer_list<QDate> datas)
{
    for (const QDate& d : datas)
        if (d.isValid())
            return d;
    // With no valid date in the list the result is an invalid QDate, so the caller's field is left
    // without a date.
    return {};
}

} // namespace itens_detail

using namespace itens_detail;

void processaIREM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    // The items are read in full before any line is made, because the progress text needs the
    // total and this query is not preceded by a count.
    QList<RegistroItem> itens;
    {
        // Nothing here depends on the month: the file lists the active events flagged for the
        // court, whatever the date of their act. The inner join drops an event that has no row in
        // IR_TCM_CE.
        Selecao s(ctx,
                  QStringLiteral("SELECT %1 FROM PROVENTOS P JOIN IR_TCM_CE I ON I.CD_PROVENTO = P.CODIGO "
                                 "WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S'")
                      .arg(kColunasItem),
                  {});
        while (s.next()) {
            RegistroItem r = item(s, p);
            r.tipo_amp = s.s(QStringLiteral("T_AMPARO")).left(1);
            r.num_amp = s.s(QStringLiteral("NUM_AMPARO"));
            r.data_amp = s.d(QStringLiteral("DATA_AMPARO"));
            r.num_ato = s.s(QStringLiteral("NUM_DECRETO"));
            r.data_ato = s.d(QStringLiteral("DATA_DECRETO"));
            r.data_pato = s.d(QStringLiteral("DTA_PUBLI_DECRETO"));
            itens << r;
        }
    }
    QStringList linhas;
    for (int i = 0; i < itens.size(); ++i) {
        // The position counts items read, not lines written: with three items and the second
        // refused by the key check, progress still runs to 3 of 3 and two lines remain. The test
        // on ctx.progresso avoids building the text when nobody receives it.
        if (ctx.progresso)
            geradores::progresso(ctx, i + 1, int(itens.size()), statusItem(arquivo, i + 1, int(itens.size())));
        if (ctx.analisador.VerificaChaveIR(p.codmun, itens.at(i).cod_item))
            linhas << SIM_ITENSREM(itens.at(i));
    }
    geradores::gravarOuRemover(linhas, caminho);
}

void processaER(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    QStringList linhas;
    {
        // Unlike IR, this does not ask for ATIVO = 'S', so an event since made inactive is still
        // reported in the month of its act. BETWEEN takes in both end dates, and a null
        // DATA_AMP_ER never matches.
        Selecao s(ctx,
                  QStringLiteral("SELECT %1 FROM PROVENTOS P JOIN IR_TCM_CE I ON I.CD_PROVENTO = P.CODIGO "
                                 "WHERE P.INF_TCM = 'S' AND I.DATA_AMP_ER BETWEEN :INI AND :FIM")
                      .arg(kColunasItem),
                  {{QStringLiteral("INI"), geradores::inicioMes(p)}, {QStringLiteral("FIM"), geradores::fimMes(p)}});
        while (s.next()) {
            RegistroItem r = item(s, p);
            // The same record fields as in IR, filled here from the _ER columns; mixing the two
            // sets would report the wrong act for the item.
            r.tipo_amp = s.s(QStringLiteral("TIPO_AMP_ER")).left(1);
            r.num_amp = s.s(QStringLiteral("NUM_AMP_ER"));
            r.data_amp = s.d(QStringLiteral("DATA_AMP_ER"));
            r.num_ato = s.s(QStringLiteral("NUM_NORMA_ER"));
            r.data_ato = s.d(QStringLiteral("DATA_NORMA_ER"));
            r.data_pato = s.d(QStringLiteral("DATA_PUBLI_NORMA_ER"));
            linhas << SIM_ER(r);
            // The total is not known while reading, so the number of lines so far stands for both
            // position and total: the third row shows item 3 of 3.
            if (ctx.progresso)
                geradores::progresso(ctx, int(linhas.size()), int(linhas.size()),
                                     statusItem(arquivo, int(linhas.size()), int(linhas.size())));
        }
    }
    geradores::gravarOuRemover(linhas, caminho);
}

void processaCR(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    // Lines go out one by one instead of piling up in a list, as the grants of a whole payroll can
    // be many.
    geradores::ArquivoSIM saida(caminho);
    // Both sources below end here, the system's grants first and the imported ones after, so they
    // share one key check and one output. Swapping the blocks would change the order in which keys
    // are checked as well as the order of the lines.
    const auto escrever = [&](const RegistroConcessao& r) {
        if (ctx.analisador.VerificaChaveCR(chaveConcessao(r), r.CodItem))
            saida.escrever(SIM_CONS_ITEMREM(r));
    };
    {
        // One row per grant and per organ and unit of its pay rows in the competence.
        FuncaoGeral::SqlParams params{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};
        // This must run before the count and the query, since it is handed the params that both of
        // them bind.
        const QString vinculos = geradores::condicaoVinculos(QStringLiteral("FO.VINCULO"), p.vinculos, params);
        // The count and the query share this text, so the total matches the rows read. Grouping
        // folds repeated pay rows: an event paid twice to a registration in one unit gives one
        // row, in two units it gives two. COALESCE makes a null amount count as zero, and a pay
        // row with neither amount above zero is left out. Organ and unit come from the pay row,
        // not from the bond.
        const QString de =
            QStringLiteral("FROM (SELECT FO.MATRICULA, FO.CD_PROVENTO, FO.CD_ORGAO, FO.CD_UNID_ORC FROM FOLHA FO "
                           "      WHERE FO.ANO_REF = :ANO AND FO.MES_REF = :MES AND %1 "
                           "        AND (COALESCE(FO.VL_TOTAL_PRO, 0) > 0 OR COALESCE(FO.VL_TOTAL_DSP, 0) > 0) "
                           "        AND FO.TIPOFOLHA NOT IN ('A', 'F', 'P') "
                           "      GROUP BY FO.MATRICULA, FO.CD_PROVENTO, FO.CD_ORGAO, FO.CD_UNID_ORC) G "
                           "JOIN CONCESSAO_ITENS C ON C.MATRICULA = G.MATRICULA AND C.CONC_CD_PROVENTO = G.CD_PROVENTO "
                           "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = C.MATRICULA "
                           "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                           "JOIN IR_TCM_CE I ON I.CD_PROVENTO = C.CONC_CD_PROVENTO "
                           "JOIN PROVENTOS P ON P.CODIGO = C.CONC_CD_PROVENTO "
                           "JOIN FUNCIONARIO F ON F.MATRICULA = C.CON_CD_FUNCIONA "
                           "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                           "JOIN SETOR S ON S.CODIGO = VF.SETOR "
                           "JOIN ORGAO O ON O.CODIGO = G.CD_ORGAO "
                           "JOIN UNID_ORC U ON U.CODIGO = G.CD_UNID_ORC "
                           "WHERE P.ATIVO = 'S' AND P.INF_TCM = 'S' AND L.INFTCM = 'S' AND S.INF_TCM = 'S'")
                .arg(vinculos);
        const int total = geradores::contarLinhas(ctx, de, params);
        Selecao s(ctx,
                  QStringLiteral("SELECT C.CONC_CD_PROVENTO, C.NUM_EXPED_CONC, C.TIPO_EXPED_CONC, C.DATA_EXPED_CONC, "
                                 "C.DATA_PUBLI_CONC, VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, "
                                 "FT.NUM_EXPED, FT.TIPO_EXPED, FT.DATA_EXPED, FT.NUM_EXP_CCOMISS, FT.TIPO_EXP_CCOMISS, "
                                 "FT.DTA_EXP_CCOMISS, I.CD_TCM, P.CPROV, O.CDORG_TCM, U.CD_UNID_ORC_TCM ")
                      + de + QStringLiteral(" ORDER BY O.CDORG_TCM, U.CD_UNID_ORC_TCM, VF.MATRICULA"),
                  params);
        int pos = 0;
        while (s.next()) {
            RegistroConcessao r = concessao(s, p);
            // The granting act, value by value: a commissioned post's act for its gratification,
            // else the grant's own act, else the appointment act.
            const bool gratificacao = s.s(QStringLiteral("CPROV")).trimmed() == u"GR";
            // Gives an empty string for an event that is not a gratification, which primeiro()
            // then passes over; the commissioned post's act thus needs no separate branch.
            const auto comissao = [&](const QString& coluna) { return gratificacao ? s.s(coluna) : QString(); };
            const QDate dataComissao = gratificacao ? s.d(QStringLiteral("DTA_EXP_CCOMISS")) : QDate();
            // For a gratification whose NUM_EXP_CCOMISS is blank and whose NUM_EXPED_CONC is "45",
            // the number is "45"; if that were blank too, NUM_EXPED would be used.
            r.NUmExped_conc = primeiro({comissao(QStringLiteral("NUM_EXP_CCOMISS")), s.s(QStringLiteral("NUM_EXPED_CONC")),
                                        s.s(QStringLiteral("NUM_EXPED"))});
            r.TExpedConc = primeiro({comissao(QStringLiteral("TIPO_EXP_CCOMISS")),
                                     s.s(QStringLiteral("TIPO_EXPED_CONC")), s.s(QStringLiteral("TIPO_EXPED"))});
            r.DataExped = primeira({dataComissao, s.d(QStringLiteral("DATA_EXPED_CONC")), s.d(QStringLiteral("DATA_EXPED"))});
            // The commissioned post's act and the appointment have no publication date in this
            // query, so the date of the act itself takes its place: a gratification with a valid
            // DTA_EXP_CCOMISS gets that date in both fields.
            r.DaPubli = primeira({dataComissao, s.d(QStringLiteral("DATA_PUBLI_CONC")), s.d(QStringLiteral("DATA_EXPED"))});
            // Counted before the key check, so a refused grant still moves the progress towards
            // the total.
            ++pos;
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total,
                                     QStringLiteral("Status: Gerando Arquivo %1 (Dados do Sistema) Registro %2 de %3")
                                         .arg(arquivo)
                                         .arg(pos)
                                         .arg(total));
            escrever(r);
        }
    }

    // The grants imported from files made elsewhere for this competence.
    {
        const FuncaoGeral::SqlParams params{{QStringLiteral("COMP"), p.ano + p.mes}};
        const QString de = QStringLiteral("FROM CR_OUT WHERE COMP = :COMP");
        const int total = geradores::contarLinhas(ctx, de, params);
        // C4 to C9 hold the agent's part of the key, C10 the item and C11 to C14 the granting act.
        Selecao s(ctx,
                  QStringLiteral("SELECT C4, C5, C6, C7, C8, C9, C10, C11, C12, C13, C14 ") + de
                      + QStringLiteral(" ORDER BY C4, C5, C6, C10"),
                  params);
        int pos = 0;
        while (s.next()) {
            RegistroConcessao r;
            r.comp = {p.ano, p.mes};
            // Municipality and version come from the current run, not from the imported row, so
            // the key is comparable with those of the system's grants.
            r.municipio = p.codmun;
            r.versao = p.versao;
            r.orgao = s.s(QStringLiteral("C4"));
            r.unid_org = s.s(QStringLiteral("C5"));
            r.Cpf = s.s(QStringLiteral("C6"));
            r.FIngresso = s.s(QStringLiteral("C7"));
            r.RelServPub = s.s(QStringLiteral("C8"));
            r.Num_Exped = s.s(QStringLiteral("C9"));
            // Taken as imported: the code does not pass through codigoItem(), as the system's own
            // items do.
            r.CodItem = s.s(QStringLiteral("C10"));
            r.NUmExped_conc = s.s(QStringLiteral("C11"));
            r.TExpedConc = s.s(QStringLiteral("C12"));
            // Built after Cpf and CodItem are set, since it names the row for the two date
            // conversions below. Giving both values to one arg() call replaces them in a single
            // pass, so a percent sign in the first cannot be taken for a marker.
            const QString onde = QStringLiteral("concessão importada (CPF %1, item %2)").arg(r.Cpf, r.CodItem);
            r.DataExped = geradores::dataImportada(ctx, s.s(QStringLiteral("C13")), onde);
            r.DaPubli = geradores::dataImportada(ctx, s.s(QStringLiteral("C14")), onde);
            ++pos;
            if (ctx.progresso)
                geradores::progresso(ctx, pos, total,
                                     QStringLiteral("Status: Gerando Arquivo %1(Dados Importados)     Registro%2 de %3")
                                         .arg(arquivo)
                                         .arg(pos)
                                         .arg(total));
            escrever(r);
        }
    }
    // Has to come after both blocks, as each of them still writes to the output; it is also
    // reached when neither gave a row.
    saida.concluir();
}

void processaSR(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const QString arquivo = QFileInfo(caminho).fileName();
    FuncaoGeral::SqlParams params{{QStringLiteral("INI"), geradores::inicioMes(p)},
                                  {QStringLiteral("FIM"), geradores::fimMes(p)}};
    // The bond type is tested on the bond itself, not on pay rows as in CR, so a grant is reported
    // here even if nothing was paid for it in the month.
    const QString vinculos = geradores::condicaoVinculos(QStringLiteral("VF.VINCULO"), p.vinculos, params);
    QStringList linhas;
    // The month is that of DATA_EXPED_SR, both ends included, and a grant without that date is
    // left out. Organ and unit are those of the bond. Sorting by organ and registration keeps an
    // agent's grants together, which the counting below depends on.
    Selecao s(ctx,
              QStringLiteral("SELECT C.CONC_CD_PROVENTO, C.NUM_EXPED_SR, C.TIPO_EXPED_SR, C.DATA_EXPED_SR, "
                             "C.DATA_PUBLI_SR, VF.MATRICULA, F.CPF, FT.F_INGRESSO, FT.TR_SERV_PUBLICO, FT.NUM_EXPED, "
                             "I.CD_TCM, O.CDORG_TCM, U.CD_UNID_ORC_TCM "
                             "FROM CONCESSAO_ITENS C "
                             "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = C.MATRICULA "
                             "JOIN FUNCIONARIO_TCMCE FT ON FT.MATRICULA = VF.MATRICULA "
                             "JOIN IR_TCM_CE I ON I.CD_PROVENTO = C.CONC_CD_PROVENTO "
                             "JOIN FUNCIONARIO F ON F.MATRICULA = C.CON_CD_FUNCIONA "
                             "JOIN LOTACAO L ON L.CODIGO = VF.LOTACAO "
                             "JOIN ORGAO O ON O.CODIGO = VF.ORGAO "
                             "JOIN UNID_ORC U ON U.CODIGO = VF.CD_UNID_ORC "
                             "WHERE C.DATA_EXPED_SR BETWEEN :INI AND :FIM AND %1 "
                             "ORDER BY O.CDORG_TCM, VF.MATRICULA")
                  .arg(vinculos),
              params);
    QString matriculaAnterior;
    int funcionarios = 0;
    while (s.next()) {
        RegistroConcessao r = concessao(s, p);
        r.NUmExped_conc = s.s(QStringLiteral("NUM_EXPED_SR"));
        r.TExpedConc = s.s(QStringLiteral("TIPO_EXPED_SR"));
        r.DataExped = s.d(QStringLiteral("DATA_EXPED_SR"));
        r.DaPubli = s.d(QStringLiteral("DATA_PUBLI_SR"));
        // One line per row, with no key check; the counter below affects only the progress shown.
        linhas << SIM_SUS_ITEMREM(r);
        const QString matricula = s.s(QStringLiteral("MATRICULA"));
        // Counts a registration when it differs from the previous row's: rows 10, 10, 11 make
        // three lines but two agents, and progress is reported twice.
        if (matricula != matriculaAnterior) {
            matriculaAnterior = matricula;
            ++funcionarios;
            // The total of agents is unknown until the end, so the running count serves as both;
            // the single arg() fills the two %2 markers.
            if (ctx.progresso)
                geradores::progresso(ctx, funcionarios, funcionarios,
                                     QStringLiteral("Status: Gerando Arquivo %1     Funcionário %2 de %2")
                                         .arg(arquivo)
                                         .arg(funcionarios));
        }
    }
    geradores::gravarOuRemover(linhas, caminho);
}

} // namespace sim
