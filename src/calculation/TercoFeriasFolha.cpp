#include "calculation/TercoFeriasFolha.h"

#include "calculation/SalariosBaseAbertura.h"

#include <QStringList>

#include <stdexcept>

namespace calculation {

namespace {

// The bonds that lack the row, as a condition on VF: a vacation paid in the
// payroll, no third's row there, in a normal payroll rows of the bond there;
// with :MAT set, that bond only.
const char* const kSemTerco =
    "(CAST(:MAT AS VARCHAR(8)) IS NULL OR VF.MATRICULA = :MAT) "
    "AND EXISTS (SELECT 1 FROM FERIAS FE WHERE FE.MATRICULA = VF.MATRICULA AND FE.ANO_REF = :ANO "
    "AND FE.MES_REF = :MES AND FE.TIPOFOLHA = :TF) "
    "AND NOT EXISTS (SELECT 1 FROM FOLHA U WHERE U.MATRICULA = VF.MATRICULA AND U.ANO_REF = :ANO "
    "AND U.MES_REF = :MES AND U.TIPOFOLHA = :TF AND U.CPROV = 'UT') "
    "AND (:TF <> 'N' OR EXISTS (SELECT 1 FROM FOLHA X WHERE X.MATRICULA = VF.MATRICULA AND X.ANO_REF = :ANO "
    "AND X.MES_REF = :MES AND X.TIPOFOLHA = :TF))";

void conferir(const ParametrosTercoFerias& p)
{
    if (!folhaRecebeTercoFerias(p.tipoFolha) || p.ano.size() != 4 || p.mes.size() != 2)
        throw std::invalid_argument("TercoFeriasFolha: a normal or complementary payroll is required");
}

void bindSemTerco(db::Query& q, const ParametrosTercoFerias& p)
{
    q.bind("ANO", p.ano).bind("MES", p.mes).bind("TF", QString(p.tipoFolha));
    q.bind("MAT", p.matricula.isEmpty() ? db::Value() : db::Value(p.matricula));
}

} // namespace

bool folhaRecebeTercoFerias(QChar tipoFolha)
{
    return tipoFolha == QLatin1Char('N') || tipoFolha == QLatin1Char('C') || tipoFolha == QLatin1Char('O');
}

std::vector<std::pair<std::int64_t, QString>> eventosTercoFerias(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS WHERE CPROV = 'UT' ORDER BY NOME, CODIGO"));
    q.execute();
    std::vector<std::pair<std::int64_t, QString>> r;
    while (q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

bool temFeriasNaFolha(db::Transaction& tx, const QString& ano, const QString& mes, QChar tipoFolha)
{
    return !db::scalar(tx, QStringLiteral("SELECT FIRST 1 1 FROM FERIAS WHERE ANO_REF = :A AND MES_REF = :M "
                                          "AND TIPOFOLHA = :T"),
                       {{QStringLiteral("A"), ano}, {QStringLiteral("M"), mes}, {QStringLiteral("T"), QString(tipoFolha)}})
                .isNull();
}

int contarVinculosSemTerco(db::Transaction& tx, const ParametrosTercoFerias& p)
{
    conferir(p);
    db::Query q(tx, QStringLiteral("SELECT COUNT(*) FROM VINCULOS_FUNCIONARIO VF WHERE ") + QLatin1String(kSemTerco));
    bindSemTerco(q, p);
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}

std::vector<VinculoACalcular> incluirTercosFerias(db::Transaction& tx, const ParametrosTercoFerias& p)
{
    conferir(p);
    // The bonds first (the insert then leaves them out of the condition).
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.CARGO, VF.CD_NIVSAL FROM "
                                   "VINCULOS_FUNCIONARIO VF WHERE ")
                        + QLatin1String(kSemTerco) + QStringLiteral(" ORDER BY VF.MATRICULA"));
    bindSemTerco(q, p);
    std::vector<VinculoACalcular> r = lerVinculosACalcular(q);
    if (r.empty())
        return r;

    // The row the vacation advance's opening writes for its UT events, for every bond at once.
    db::Query ins(
        tx, QStringLiteral(
                "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, CD_PROVENTO, CD_DEPTO, CD_SETOR, "
                "CD_ORGAO, CD_LOTA, CD_FONTE, VINCULO, QUANTIDADE, BASE_CALCULO, VL_TOTAL_PRO, VL_TOTAL_DSP, OPERACAO, "
                "FIXO, CPROV, TIPOPROV, CD_CARGO, CD_UNID_ORC, TIPOFOLHA, ACAO, MATRICULA, TIPODECIMO, TIPO_CALCULO) "
                "SELECT :HOJE, :ANO, :MES, :USU, VF.CD_FUNCIONA, P.CODIGO, VF.DEPARTAMENTO, VF.SETOR, VF.ORGAO, "
                "VF.LOTACAO, VF.FONTE, VF.VINCULO, 1, 0, 0, NULL, P.OPERACAO, P.FIXO, 'UT', "
                "CASE WHEN P.TIPO = '+' THEN 'P' ELSE 'D' END, VF.CARGO, VF.CD_UNID_ORC, :TF, 'C', VF.MATRICULA, "
                "'N', '1' FROM VINCULOS_FUNCIONARIO VF JOIN PROVENTOS P ON P.CODIGO = :EV AND P.CPROV = 'UT' WHERE ")
                + QLatin1String(kSemTerco) + QStringLiteral(" ORDER BY VF.MATRICULA"));
    bindSemTerco(ins, p);
    ins.bind("HOJE", p.hoje).bind("USU", p.usuario).bind("EV", p.evento);
    if (ins.executeUpdate() != std::int64_t(r.size()))
        throw std::runtime_error(
            QStringLiteral("O evento %1 não é um evento de 1/3 de férias (categoria UT).").arg(p.evento).toStdString());
    return r;
}

QString mensagemSemTercoFerias(const QStringList& matriculas)
{
    if (matriculas.isEmpty())
        return {};
    // A long list would not fit a message box: the first ones and their count.
    constexpr int kListados = 30;
    QStringList linhas;
    for (int i = 0; i < matriculas.size() && i < kListados; ++i)
        linhas << matriculas[i].trimmed();
    if (matriculas.size() > kListados)
        linhas << QStringLiteral("... e mais %1.").arg(matriculas.size() - kListados);
    return QStringLiteral("%1 vínculo(s) têm férias a serem pagas nesta folha (Cadastros > Férias) e nenhuma linha "
                          "do 1/3 de férias:\r\r%2\r\rSem ela as férias saem sem o terço constitucional. Inclua na "
                          "manutenção da folha o evento de 1/3 de férias (categoria UT) de cada um e calcule de novo.")
        .arg(matriculas.size())
        .arg(linhas.join(QLatin1Char('\r')));
}

} // namespace calculation
