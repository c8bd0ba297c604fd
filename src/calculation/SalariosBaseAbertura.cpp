#include "calculation/SalariosBaseAbertura.h"

#include <stdexcept>

namespace calculation {

namespace {

// The bonds that get a row, as a condition on VF and its bond type V.
const char* const kSbElegiveis =
    "VF.ATIVO = 'S' AND VF.PROCESSA = 'S' AND COALESCE(V.NOT_SB, 'N') <> 'S' "
    "AND (VF.DAT_ADMISS IS NULL OR VF.DAT_ADMISS <= :FIM) AND (VF.DATA_DESLIG IS NULL OR VF.DATA_DESLIG >= :INI) "
    "AND NOT EXISTS (SELECT 1 FROM FOLHA X WHERE X.MATRICULA = VF.MATRICULA AND X.ANO_REF = :ANO "
    "AND X.MES_REF = :MES AND X.TIPOFOLHA = 'N')";

const char* const kSbDeVinculos =
    " FROM VINCULOS_FUNCIONARIO VF LEFT JOIN VINCULOS V ON V.CODIGO = VF.VINCULO WHERE ";

struct MesSb
{
    QDate inicio, fim;
};

MesSb mesSb(const QString& ano, const QString& mes)
{
    const QDate inicio(ano.toInt(), mes.toInt(), 1);
    if (!inicio.isValid())
        throw std::invalid_argument("SalariosBaseAbertura: invalid competence");
    return {inicio, inicio.addMonths(1).addDays(-1)};
}

void bindMesSb(db::Query& q, const QString& ano, const QString& mes)
{
    const MesSb m = mesSb(ano, mes);
    q.bind("INI", m.inicio).bind("FIM", m.fim).bind("ANO", ano).bind("MES", mes);
}

} // namespace

QString perguntaSalariosBase(int vinculos)
{
    return QStringLiteral("Esta é a primeira folha normal do sistema e ela ainda não tem vencimentos.\r\r"
                          "Deseja incluir o salário base em todos os vínculos ativos que processam em folha "
                          "(%1 vínculo(s)) e calculá-los agora ?\r\r"
                          "Respondendo Não, a folha abre vazia e o salário base de cada vínculo é incluído na "
                          "manutenção da folha.")
        .arg(vinculos);
}

std::vector<std::pair<std::int64_t, QString>> eventosSalarioBase(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("SELECT CODIGO, NOME FROM PROVENTOS WHERE CPROV = 'SB' ORDER BY NOME, CODIGO"));
    q.execute();
    std::vector<std::pair<std::int64_t, QString>> r;
    while (q.next())
        r.emplace_back(q.value(0).toInt(), q.value(1).toString().trimmed());
    return r;
}

int contarVinculosSalarioBase(db::Transaction& tx, const QString& ano, const QString& mes)
{
    db::Query q(tx, QStringLiteral("SELECT COUNT(*)") + QLatin1String(kSbDeVinculos) + QLatin1String(kSbElegiveis));
    bindMesSb(q, ano, mes);
    q.execute();
    return q.next() ? int(q.value(0).toInt()) : 0;
}

std::vector<VinculoACalcular> incluirSalariosBase(db::Transaction& tx, const ParametrosSalariosBase& p)
{
    // The bonds first (the insert then leaves them out of the condition).
    db::Query q(tx, QStringLiteral("SELECT VF.MATRICULA, VF.CD_FUNCIONA, VF.CARGO, VF.CD_NIVSAL")
                        + QLatin1String(kSbDeVinculos) + QLatin1String(kSbElegiveis)
                        + QStringLiteral(" ORDER BY VF.MATRICULA"));
    bindMesSb(q, p.ano, p.mes);
    std::vector<VinculoACalcular> r = lerVinculosACalcular(q);
    if (r.empty())
        return r;

    // The row re-activation writes, for every bond at once. Days: an admission in
    // the month counts from its day to the 30th (at least one day), else 30.
    db::Query ins(
        tx, QStringLiteral(
                "INSERT INTO FOLHA (DAT_GERAR, ANO_REF, MES_REF, USUARIO, CD_FUNCIONA, MATRICULA, CD_PROVENTO, CPROV, "
                "TIPOPROV, OPERACAO, FIXO, ACAO, TIPOFOLHA, TIPODECIMO, TIPO_CALCULO, QUANTIDADE, BASE_CALCULO, "
                "VL_TOTAL_PRO, CD_ORGAO, CD_UNID_ORC, CD_SETOR, CD_LOTA, CD_DEPTO, CD_FONTE, CD_CARGO, VINCULO) "
                "SELECT :HOJE, :ANO, :MES, :USU, VF.CD_FUNCIONA, VF.MATRICULA, :EV, 'SB', 'P', 'M', 'S', 'C', 'N', "
                "'N', '1', CASE WHEN VF.DAT_ADMISS >= :INI THEN MAXVALUE(1, MINVALUE(30, 31 - EXTRACT(DAY FROM "
                "VF.DAT_ADMISS))) ELSE 30 END, 0, 0, VF.ORGAO, VF.CD_UNID_ORC, VF.SETOR, VF.LOTACAO, VF.DEPARTAMENTO, "
                "VF.FONTE, VF.CARGO, VF.VINCULO")
                + QLatin1String(kSbDeVinculos) + QLatin1String(kSbElegiveis)
                + QStringLiteral(" ORDER BY VF.MATRICULA"));
    bindMesSb(ins, p.ano, p.mes);
    ins.bind("HOJE", p.hoje).bind("USU", p.usuario).bind("EV", p.evento);
    ins.executeUpdate();
    return r;
}

std::vector<VinculoACalcular> lerVinculosACalcular(db::Query& q)
{
    q.execute();
    std::vector<VinculoACalcular> r;
    while (q.next()) {
        VinculoACalcular v;
        v.matricula = q.value(0).toString();
        v.cdFunciona = q.value(1).toInt();
        v.cdCargo = q.value(2).isNull() ? 0 : q.value(2).toInt();
        v.cdNivSal = q.value(3);
        v.tipoDecimo = QLatin1Char('N');
        r.push_back(std::move(v));
    }
    q.close();
    return r;
}

} // namespace calculation
