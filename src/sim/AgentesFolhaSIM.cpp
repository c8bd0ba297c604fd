#include "sim/AgentesFolhaSIM.h"
#include "platform/system/InputFile.h"

#include "data/MessageSink.h"
#include "platform/textfile/Reader.h"
#include "platform/textfile/Writer.h"
#include "sim/LeituraGeradores.h"
#include "sim/LinhaSIM.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace sim {

namespace af_detail {

using sys::Currency;

QString chaveFP(const QString& versao, const QString& orgao, const QString& unidade, const QString& ano,
                const QString& mes, const QString& tipo, const QString& data)
{
    return QStringList{versao.trimmed(), orgao.trimmed().rightJustified(2, u'0'), unidade.trimmed().rightJustified(2, u'0'),
                       ano, mes, tipo.trimmed(), data}
        .join(QChar(0x1f));
}

QString chave(const QString& a, const QString& b) { return a + QChar(0x1f) + b; }

} // namespace af_detail

FolhasDoFP::FolhasDoFP(const QStringList& linhas)
{
    for (const QString& l : linhas)
        incluir(l);
}

void FolhasDoFP::incluir(const QString& linha)
{
    const QStringList c = dividirLinhaSIM(linha);
    if (c.size() < 8 || c.at(0) != u"958" || c.at(5).size() != 6)
        return;
    m_chaves.insert(af_detail::chaveFP(c.at(2), c.at(3), c.at(4), c.at(5).left(4), c.at(5).mid(4), c.at(6), c.at(7)));
}

namespace af_detail {

FolhasDoFP lerFP(textfile::Reader& r)
{
    FolhasDoFP fp;
    for (textfile::Line l; r.next(l);)
        fp.incluir(l.text);
    return fp;
}

} // namespace af_detail

FolhasDoFP FolhasDoFP::ler(const QString& caminho)
{
    return sys::refusingOnOutOfMemory(
        caminho,
        [&] {
            textfile::Reader r(caminho, kMaxBytesArquivoSIM);
            return af_detail::lerFP(r);
        },
        [](const QString& m) -> FolhasDoFP { throw textfile::Error(m); });
}

FolhasDoFP FolhasDoFP::dosBytes(const QByteArray& bytes)
{
    textfile::Reader r = textfile::Reader::fromBytes(bytes);
    return af_detail::lerFP(r);
}

bool FolhasDoFP::contem(const QString& versao, const QString& orgao, const QString& unidade, const QString& ano,
                        const QString& mes, const QString& tipo, const QDate& emissao) const
{
    return m_chaves.contains(af_detail::chaveFP(versao, orgao, unidade, ano, mes, tipo, dataSIM(emissao)));
}

namespace af_detail {

// The competence's pay rows of court postings, sectors and events by agent bond, category,
// court payroll type and item, in that order.
LeituraSIM leituraValores(const ParametrosGeracao& p)
{
    LeituraSIM l{{}, {{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}}};
    const QString vinc = condicaoVinculos(QStringLiteral("F.VINCULO"), p.vinculos, l.params);
    l.sql =
        QStringLiteral(
            "SELECT O.CDORG_TCM AS ORG, U.CD_UNID_ORC_TCM AS UO, F.MATRICULA AS MATRICULA, F.CPROV AS CPROV, "
            "FU.CPF AS CPF, TC.F_INGRESSO AS F_INGRESSO, TC.TR_SERV_PUBLICO AS TR_SERV, TC.NUM_EXPED AS NUM_EXPED, "
            "TC.SIT_FUNC AS SIT, T.COD_TIPO_TCM AS TP, F.TIPODECIMO AS DECIMO, F.CD_PROVENTO AS EVENTO, "
            "I.CD_TCM AS CD_TCM, I.CLASSIFICACAO AS CLASSE, MAX(VF.HORAS_TRAB) AS HORAS, "
            "SUM(COALESCE(F.VL_TOTAL_PRO, 0)) AS PRO, SUM(COALESCE(F.VL_TOTAL_DSP, 0)) AS DSP FROM FOLHA F "
            "JOIN IR_TCM_CE I ON I.CD_PROVENTO = F.CD_PROVENTO JOIN PROVENTOS P ON P.CODIGO = F.CD_PROVENTO "
            "JOIN FUNCIONARIO FU ON FU.MATRICULA = F.CD_FUNCIONA "
            "JOIN FUNCIONARIO_TCMCE TC ON TC.MATRICULA = F.MATRICULA "
            "JOIN VINCULOS_FUNCIONARIO VF ON VF.MATRICULA = F.MATRICULA "
            "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA JOIN SETOR S ON S.CODIGO = F.CD_SETOR "
            "JOIN ORGAO O ON O.CODIGO = F.CD_ORGAO JOIN UNID_ORC U ON U.CODIGO = F.CD_UNID_ORC "
            "JOIN TIPO_FOLHA_TCM T ON T.COD_TIPO = F.TIPOFOLHA "
            "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES AND S.INF_TCM = 'S' AND L.INFTCM = 'S' AND P.INF_TCM = 'S' "
            "AND F.TIPOFOLHA NOT IN ('A', 'F', 'P') AND F.CPROV <> 'DT' "
            "AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) AND %1 "
            "GROUP BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14")
            .arg(vinc);
    return l;
}

void registros(const FonteGerador& f, const ParametrosGeracao& p, const FolhasDoFP& fp, const QString& nomeArquivo,
               const std::function<void(const RegistroAF&)>& receber, QString* mensagem)
{
    const FuncaoGeral::SqlParams comp{{QStringLiteral("ANO"), p.ano}, {QStringLiteral("MES"), p.mes}};

    QString orgaoSfOrc, abaterLm13;
    {
        LeitorGerador q(f.tx, f.env, QStringLiteral("SELECT FIRST 1 ORGS_SF_ORC, ABATER_LM13 FROM PARAMS_SYSTEM"), {});
        if (q.next()) {
            orgaoSfOrc = q.v(QStringLiteral("ORGS_SF_ORC")).toString();
            abaterLm13 = q.s(QStringLiteral("ABATER_LM13"));
        }
    }

    // The 13th-salary advance of each registration and payroll type of the competence.
    QHash<QString, Currency> adiantamentos;
    {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT MATRICULA, TIPOFOLHA, SUM(COALESCE(VL_TOTAL_DSP, 0)) AS VALOR FROM FOLHA "
                                       "WHERE ANO_REF = :ANO AND MES_REF = :MES AND CPROV = 'DT' GROUP BY 1, 2"),
                        comp);
        while (q.next())
            adiantamentos.insert(chave(q.s(QStringLiteral("MATRICULA")), q.s(QStringLiteral("TIPOFOLHA"))),
                                 q.m(QStringLiteral("VALOR")));
    }
    // A twelfth of each registration's maternity-leave credits of the year up to the month.
    QHash<QString, Currency> parcelasLM;
    if (abaterLm13 == u"S") {
        LeitorGerador q(f.tx, f.env,
                        QStringLiteral("SELECT MATRICULA, CAST(SUM(COALESCE(VL_TOTAL_PRO, 0)) AS NUMERIC(18, 4)) / 12 "
                                       "AS VALOR FROM FOLHA WHERE ANO_REF = :ANO AND MES_REF <= :MES AND CPROV = 'LM' "
                                       "GROUP BY 1"),
                        comp);
        while (q.next())
            parcelasLM.insert(q.s(QStringLiteral("MATRICULA")), q.m(QStringLiteral("VALOR")));
    }

    const LeituraSIM sel = leituraValores(p);
    LeitorGerador q(f.tx, f.env, sel.sql, sel.params);

    // The bonds the display walks through (counted only when a display is there).
    int total = 0;
    if (f.progresso) {
        FuncaoGeral::SqlParams pc = comp;
        const QString vc = condicaoVinculos(QStringLiteral("F.VINCULO"), p.vinculos, pc);
        LeitorGerador c(f.tx, f.env,
                        QStringLiteral("SELECT COUNT(DISTINCT F.MATRICULA) AS N FROM FOLHA F "
                                       "JOIN LOTACAO L ON L.CODIGO = F.CD_LOTA WHERE F.ANO_REF = :ANO "
                                       "AND F.MES_REF = :MES AND L.INFTCM = 'S' AND %1")
                            .arg(vc),
                        pc);
        if (c.next())
            total = int(c.i(QStringLiteral("N")));
    }
    QString matriculaAtual;
    int posicao = 0;
    while (q.next()) {
        const QString matricula = q.s(QStringLiteral("MATRICULA"));
        if (matricula != matriculaAtual) {
            matriculaAtual = matricula;
            ++posicao;
            if (f.progresso) {
                f.progresso->posicao(posicao, total);
                f.progresso->status(QStringLiteral("Status: Gerando Arquivo ") + nomeArquivo
                                    + QStringLiteral("     Funcionário ") + QString::number(posicao)
                                    + QStringLiteral(" de ") + QString::number(total));
            }
        }
        const QString tp = q.s(QStringLiteral("TP"));
        const QDate emissao = emissaoTipoSIM(p, tp);
        if (tp != u"N" && tp != u"C" && tp != u"O" && tp != u"D") {
            const QString texto = QStringLiteral("Campo tipo de Folha com valor inválido contate o suporte");
            if (mensagem)
                *mensagem = texto;
            return;
        }
        const QString categoria = categoriaFolhaSIM(q.s(QStringLiteral("SIT")), tp);
        if (categoria.isEmpty())
            continue; // a situation outside 1 to 3 has no FP payroll
        const QString org = q.s(QStringLiteral("ORG"));
        const QString uo = q.s(QStringLiteral("UO"));
        if (!fp.contem(p.versao, org, uo, p.ano, p.mes, categoria, emissao))
            continue;
        const QString cprov = q.s(QStringLiteral("CPROV"));
        const QString classe = q.s(QStringLiteral("CLASSE"));
        RegistroAF r;
        Currency valor;
        if (classe == u"O" || classe == u"E") {
            r.classe = classe == u"E" && cprov == u"SF" && org == orgaoSfOrc ? QStringLiteral("O") : classe;
            valor = q.m(QStringLiteral("PRO"));
            if (cprov == u"DS" && q.s(QStringLiteral("DECIMO")) == u"F")
                valor = valor - adiantamentos.value(chave(matricula, tp)) - parcelasLM.value(matricula);
        } else {
            r.classe = classe;
            valor = q.m(QStringLiteral("DSP"));
        }
        const QString cdTcm = q.s(QStringLiteral("CD_TCM"));
        const QString item = cdTcm == u"000" ? q.s(QStringLiteral("EVENTO")) : cdTcm;
        r.comp = {p.ano, p.mes};
        r.municipio = p.codmun;
        r.versao = p.versao;
        r.orgao = org;
        r.unidade_orc = uo;
        r.tipo = categoria;
        r.dataemissao = emissao;
        r.cpf = q.s(QStringLiteral("CPF"));
        r.f_ingresso = q.s(QStringLiteral("F_INGRESSO")).left(1);
        r.trspublico = q.s(QStringLiteral("TR_SERV")).left(1);
        r.num_exped = q.v(QStringLiteral("NUM_EXPED")).toString();
        r.coditem = QLatin1String(p.prefeitura ? "1" : "2") + item.rightJustified(3, u'0');
        r.valoritem = valor;
        r.CH_MENSAL = q.s(QStringLiteral("HORAS"));
        receber(r);
    }
}

} // namespace af_detail

std::vector<LeituraSIM> leiturasAF(const ParametrosGeracao& p)
{
    return {af_detail::leituraValores(p)};
}

void registrosAF(const FonteGerador& f, const ParametrosGeracao& p, const FolhasDoFP& fp, const QString& nomeArquivo,
                 const std::function<void(const RegistroAF&)>& receber, QString* mensagem)
{
    af_detail::registros(f, p, fp, nomeArquivo, receber, mensagem);
}

std::vector<RegistroAF> registrosAF(const FonteGerador& f, const ParametrosGeracao& p, const FolhasDoFP& fp,
                                    const QString& nomeArquivo, QString* mensagem)
{
    std::vector<RegistroAF> registros;
    af_detail::registros(f, p, fp, nomeArquivo, [&](const RegistroAF& r) { registros.push_back(r); }, mensagem);
    return registros;
}

void processaAGPF(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho)
{
    const FonteGerador f{ctx.tx, ctx.env, ctx.progresso};
    const QString nomeFP = p.arquivos.value(QStringLiteral("FP"), nomeArquivoSIM(QStringLiteral("FP"), p.ano, p.mes));
    const FolhasDoFP fp = FolhasDoFP::ler(QDir(QFileInfo(caminho).absolutePath()).filePath(nomeFP));
    // Each line goes to the file as it is built; the file takes its place whole at the end, empty
    // when no line qualifies.
    QString mensagem;
    textfile::Output saida;
    textfile::Writer& w = saida.open(caminho);
    registrosAF(f, p, fp, QFileInfo(caminho).fileName(), [&](const RegistroAF& r) { w.write(SIM_AGP_FOLHA(r)); },
                &mensagem);
    saida.commit();
    if (!mensagem.isEmpty() && ctx.env.mensagens)
        ctx.env.mensagens->show(data::kAppTitle, mensagem, data::MessageSink::Icon::Error);
}

} // namespace sim
