#include "employees/Concessao.h"

#include <map>
#include <vector>

namespace employees {

QString TipoBaseConcessao(db::Transaction& tx, std::int64_t evento, const QString& matricula)
{
    const db::Value v = db::scalar(tx,
                                   QStringLiteral("SELECT TIPO_BASE FROM CONCESSAO_ITENS WHERE CONC_CD_PROVENTO = :EVENTO "
                                                  "AND MATRICULA = :MATRICULA"),
                                   {{QStringLiteral("EVENTO"), db::Value(evento)}, {QStringLiteral("MATRICULA"), db::Value(matricula)}});
    return v.toString().trimmed();
}

std::optional<QString> FixoDoEvento(db::Transaction& tx, std::int64_t evento)
{
    db::Query q(tx, QStringLiteral("SELECT FIXO FROM PROVENTOS WHERE CODIGO = :CODIGO"));
    q.bind(QStringLiteral("CODIGO"), db::Value(evento));
    q.execute();
    if (!q.next())
        return std::nullopt;
    const QString f = q.value(0).toString().trimmed();
    q.close();
    return f;
}

QStringList ItensTipoBaseConcessao()
{
    return {QStringLiteral("<<NENHUM>>"),
            QStringLiteral("01 - Salário Base."),
            QStringLiteral("02 - Cadastrada."),
            QStringLiteral("03 - Remuneração."),
            QStringLiteral("04 - Outra."),
            QStringLiteral("05 - Remuneração da Folha Normal."),
            QStringLiteral("06 - Base de Cálculo do IRRF da Folha Normal"),
            QStringLiteral("07 - Base de Cálculo do IRRF do Mês anterior"),
            QStringLiteral("08 - IRRF do Mês anterior"),
            QStringLiteral("09 - Salário Base da folha normal"),
            QStringLiteral("10 - Salário Líquido"),
            QStringLiteral("11 - Salário Mínimo"),
            QStringLiteral("12 - Salário Bruto")};
}

QString TipoBaseDoItem(const QString& item)
{
    if (item.isEmpty() || item == QLatin1String("<<NENHUM>>"))
        return {};
    return item.left(2);
}

int ItemDoTipoBase(const QString& tipoBase)
{
    const QString t = tipoBase.trimmed();
    if (t.isEmpty())
        return 0;
    const QStringList itens = ItensTipoBaseConcessao();
    for (int i = 1; i < itens.size(); ++i)
        if (itens[i].left(2) == t)
            return i;
    return -1;
}

QStringList ItensTipoExpediente()
{
    return {QStringLiteral("A - Ato"), QStringLiteral("D - Decreto"), QStringLiteral("P - Portaria"),
            QStringLiteral("C - Contrato")};
}

QString SqlHistoricoDoVinculo()
{
    return QStringLiteral("SELECT C.*, P.NOME, P.OPERACAO FROM CONCESSAO_ITENS_HISTORICO C, PROVENTOS P "
                          "WHERE P.CODIGO = C.CONC_CD_PROVENTO AND C.MATRICULA = :MATRICULA ORDER BY P.ORDEM");
}

int GerarConcessoes(db::Transaction& tx, const QString& ano, const QString& mes,
                    const std::function<void(int, int)>& progresso)
{
    struct Concessao
    {
        std::int64_t pessoa;
        std::int64_t evento;
        db::Value numero, tipo, publicacao;
    };
    // One read of every grant to be made, grouped by bond in order.
    std::map<QString, std::vector<Concessao>> porVinculo;
    {
        db::Query q(tx, QStringLiteral(
            "SELECT F.MATRICULA, MAX(F.CD_FUNCIONA), F.CD_PROVENTO, "
            "  (SELECT FIRST 1 I.NUM_DECRETO FROM IR_TCM_CE I WHERE I.CD_PROVENTO = F.CD_PROVENTO ORDER BY I.CODIGO), "
            "  (SELECT FIRST 1 I.TIPO_DEC FROM IR_TCM_CE I WHERE I.CD_PROVENTO = F.CD_PROVENTO ORDER BY I.CODIGO), "
            "  (SELECT FIRST 1 I.DTA_PUBLI_DECRETO FROM IR_TCM_CE I WHERE I.CD_PROVENTO = F.CD_PROVENTO ORDER BY I.CODIGO) "
            "FROM FOLHA F "
            "WHERE F.ANO_REF = :ANO AND F.MES_REF = :MES "
            "AND (COALESCE(F.VL_TOTAL_PRO, 0) > 0 OR COALESCE(F.VL_TOTAL_DSP, 0) > 0) "
            "AND EXISTS (SELECT 1 FROM FUNCIONARIO_TCMCE T WHERE T.MATRICULA = F.MATRICULA) "
            "AND EXISTS (SELECT 1 FROM IR_TCM_CE I WHERE I.CD_PROVENTO = F.CD_PROVENTO) "
            "AND NOT EXISTS (SELECT 1 FROM CONCESSAO_ITENS C WHERE C.MATRICULA = F.MATRICULA "
            "                AND C.CONC_CD_PROVENTO = F.CD_PROVENTO) "
            "GROUP BY F.MATRICULA, F.CD_PROVENTO ORDER BY F.MATRICULA, F.CD_PROVENTO"));
        q.bind(QStringLiteral("ANO"), db::Value(ano)).bind(QStringLiteral("MES"), db::Value(mes));
        q.execute();
        while (q.next()) {
            db::Value tipo = q.value(4);
            if (tipo.toString().trimmed().isEmpty())
                tipo = db::Value();
            porVinculo[q.value(0).toString()].push_back(
                {q.value(1).toInt(), q.value(2).toInt(), q.value(3), tipo, q.value(5)});
        }
    }
    db::Query inserir(tx, QStringLiteral(
        "INSERT INTO CONCESSAO_ITENS (CODIGO, CONC_CD_PROVENTO, CON_CD_FUNCIONA, MATRICULA, NUM_EXPED_CONC, "
        "TIPO_EXPED_CONC, DATA_PUBLI_CONC, FIXO) VALUES (GEN_ID(GEN_CONCESSAO_ITENS_ID, 1), :EVENTO, :PESSOA, "
        ":MATRICULA, :NUMERO, :TIPO, :PUBLICACAO, 'N')"));
    const int total = int(porVinculo.size());
    int feito = 0;
    int gravadas = 0;
    for (const auto& [matricula, concessoes] : porVinculo) {
        if (progresso)
            progresso(feito, total);
        try {
            for (const Concessao& c : concessoes) {
                inserir.bind(QStringLiteral("EVENTO"), db::Value(c.evento))
                    .bind(QStringLiteral("PESSOA"), db::Value(c.pessoa))
                    .bind(QStringLiteral("MATRICULA"), db::Value(matricula))
                    .bind(QStringLiteral("NUMERO"), c.numero)
                    .bind(QStringLiteral("TIPO"), c.tipo)
                    .bind(QStringLiteral("PUBLICACAO"), c.publicacao);
                inserir.executeUpdate();
            }
        } catch (...) {
            tx.rollbackRetaining();
            throw;
        }
        tx.commitRetaining();
        gravadas += int(concessoes.size());
        ++feito;
    }
    if (progresso)
        progresso(feito, total);
    return gravadas;
}

} // namespace employees
