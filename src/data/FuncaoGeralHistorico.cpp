#include "data/FuncaoGeralHistorico.h"

namespace FuncaoGeral {

namespace {
namespace historico_impl {

QString cut(const QString& text, int width)
{
    return text.size() > width ? text.left(width) : text;
}

} // namespace historico_impl
} // namespace

std::int64_t preencheHistoricoRegistros(db::Transaction& tx, const QString& usuario, const QString& metadados,
                                        const QString& campoChave, const QString& descricaoCampo,
                                        const QString& descOperacao, const QString& tipo, const QTime& hora,
                                        const QDate& data, Confirmacao confirmacao)
{
    using historico_impl::cut;
    const std::int64_t codigo = tx.attachment().nextValue(tx, QStringLiteral("GEN_HISTORICO_REGISTROS_ID"));
    tx.execute(QStringLiteral("INSERT INTO HISTORICO_REGISTROS (CODIGO, USUARIO, METADADOS, CAMPO_CHAVE, "
                              "DESCRICAO_CAMPO, DESC_OPERACAO, TIPO, HORA, DATA) "
                              "VALUES (:CODIGO, :USUARIO, :METADADOS, :CAMPO_CHAVE, :DESCRICAO_CAMPO, "
                              ":DESC_OPERACAO, :TIPO, :HORA, :DATA)"),
               {{QStringLiteral("CODIGO"), codigo},
                {QStringLiteral("USUARIO"), cut(usuario, 20)},
                {QStringLiteral("METADADOS"), cut(metadados, 60)},
                {QStringLiteral("CAMPO_CHAVE"), cut(campoChave, 7)},
                {QStringLiteral("DESCRICAO_CAMPO"), cut(descricaoCampo, 100)},
                {QStringLiteral("DESC_OPERACAO"), cut(descOperacao, 300)},
                {QStringLiteral("TIPO"), cut(tipo, 3)},
                {QStringLiteral("HORA"), hora.isValid() ? db::Value(hora) : db::Value()},
                {QStringLiteral("DATA"), data.isValid() ? db::Value(data) : db::Value()}});
    if (confirmacao == Confirmacao::Retendo && tx.isActive())
        tx.commitRetaining();
    return codigo;
}

void addatividade(db::Transaction& tx, const QString& usuario, const QString& tipo, const QString& destino,
                  const QDate& hoje, CompetenciaContagem origem, Confirmacao confirmacao)
{
    // The competence is taken when the row is created and kept afterwards.
    const QString competencia =
        origem == CompetenciaContagem::DataAtual
            ? hoje.toString(QStringLiteral("yyyyMM"))
            : db::scalar(tx, QStringLiteral("SELECT MAX(ANO_REF || MES_REF) FROM FOLHA WHERE TIPOFOLHA = 'N'"))
                  .toString()
                  .trimmed();

    // ("+ 0": sorting the day's few rows, rather than walking the whole key index in order.)
    const db::Value codigo =
        db::scalar(tx,
                   QStringLiteral("SELECT FIRST 1 CODIGO FROM CONTAGEM WHERE USUARIO = :USUARIO AND DATACAD = :DATACAD "
                                  "AND TIPO = :TIPO AND DESTINO = :DESTINO ORDER BY CODIGO + 0"),
                   {{QStringLiteral("USUARIO"), usuario},
                    {QStringLiteral("DATACAD"), hoje},
                    {QStringLiteral("TIPO"), tipo},
                    {QStringLiteral("DESTINO"), destino}});
    if (!codigo.isNull()) {
        tx.execute(QStringLiteral("UPDATE CONTAGEM SET TIPO = :TIPO, QTD = COALESCE(QTD, 0) + 1 WHERE CODIGO = :CODIGO"),
                   {{QStringLiteral("TIPO"), tipo}, {QStringLiteral("CODIGO"), codigo}});
    } else {
        const bool temCompetencia = competencia.size() >= 6;
        tx.execute(QStringLiteral("INSERT INTO CONTAGEM (CODIGO, DATACAD, USUARIO, DESTINO, TIPO, QTD, MES, ANO) "
                                  "VALUES (:CODIGO, :DATACAD, :USUARIO, :DESTINO, :TIPO, 1, :MES, :ANO)"),
                   {{QStringLiteral("CODIGO"), tx.attachment().nextValue(tx, QStringLiteral("GEN_CONTAGEM_ID"))},
                    {QStringLiteral("DATACAD"), hoje},
                    {QStringLiteral("USUARIO"), usuario},
                    {QStringLiteral("DESTINO"), destino},
                    {QStringLiteral("TIPO"), tipo},
                    {QStringLiteral("MES"), temCompetencia ? competencia.mid(4, 2) : QString()},
                    {QStringLiteral("ANO"), temCompetencia ? competencia.left(4) : QString()}});
    }
    if (confirmacao == Confirmacao::Retendo && tx.isActive())
        tx.commitRetaining();
}

const QStringList& tabelasLogGeral()
{
    static const QStringList list = {
        QStringLiteral("ORGAO"),          QStringLiteral("UNID_ORC"),
        QStringLiteral("SETOR"),          QStringLiteral("FONTE"),
        QStringLiteral("DISTRITO"),       QStringLiteral("LOTACAO"),
        QStringLiteral("DEPARTAMENTO"),   QStringLiteral("CARREIRA"),
        QStringLiteral("CLASSES"),        QStringLiteral("NIVEL_SALARIO"),
        QStringLiteral("VINCULOS"),       QStringLiteral("VINCULOS_TCMCE"),
        QStringLiteral("CAD_SALARIO"),    QStringLiteral("PROVENTOS"),
        QStringLiteral("FERIAS"),         QStringLiteral("AFASTAMENTO"),
        QStringLiteral("SINDICATOS"),     QStringLiteral("CURSO"),
        QStringLiteral("FOLHA"),          QStringLiteral("ESPECIALIZACAO"),
        QStringLiteral("TEMPO_SERVICO"),  QStringLiteral("FUNCIONARIO"),
        QStringLiteral("VINCULOS_FUNCIONARIO"), QStringLiteral("FUNCIONARIO_TCMCE"),
        QStringLiteral("IR_TCM_CE"),      QStringLiteral("RESCISAO"),
        QStringLiteral("ENTIDADE"),       QStringLiteral("ORGAO_COMISSIONADOS"),
        QStringLiteral("CARGOS_TCMCE"),   QStringLiteral("AUTONOMOS"),
        QStringLiteral("AUTONOMOS_LANCAMENTOS"), QStringLiteral("CONTAS_ENTIDADE"),
    };
    return list;
}

QStringList AddLogGeral(db::Transaction& tx)
{
    const QStringList& wanted = tabelasLogGeral();
    QStringList found;
    {
        // Bound like any other value, one parameter per listed name.
        QStringList marks;
        std::vector<std::pair<QString, db::Value>> params;
        for (int i = 0; i < wanted.size(); ++i) {
            const QString name = QStringLiteral("T%1").arg(i);
            marks << QLatin1Char(':') + name;
            params.emplace_back(name, wanted.at(i));
        }
        // Compared exactly (the catalogue's padding aside): a look-alike table
        // (" FOLHA") is none of the listed ones.
        db::Query q(tx, QStringLiteral("SELECT TRIM(TRAILING FROM RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                       "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL "
                                       "AND RDB$RELATION_NAME IN (%1) ORDER BY RDB$RELATION_NAME")
                            .arg(marks.join(QStringLiteral(", "))));
        for (const auto& [name, value] : params)
            q.bind(name, value);
        q.execute();
        while (q.next())
            found << q.value(0).toString().trimmed();
    }
    for (const QString& table : found)
        tx.execute(QStringLiteral("EXECUTE PROCEDURE ADD_LOG(:TABELA)"), {{QStringLiteral("TABELA"), table}});
    return found;
}

} // namespace FuncaoGeral
