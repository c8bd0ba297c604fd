#include "access/reports/AlteracoesFolha.h"

#include "data/reports/EntidadeRelatorio.h"

#include <QDateTime>

namespace acesso {

namespace {
namespace alteracoes_impl {

// The period and table conditions shared by the count and the walk.
const QString kCondicoes = QStringLiteral(
    " AND (LO.SYSTIME BETWEEN :INICIO AND :FIM) AND LO.TABLE_NAME = 'FOLHA' AND LD.COLUMN_NAME NOT IN "
    "('CD_PROVENTO','ANO_REF','MES_REF','MATRICULA','CD_FUNCIONA','TIPOFOLHA','DAT_GERAR','TIPO_CALCULO',"
    "'TIPODECIMO','TIPOFALTA','USUARIO_CODIGO')");

// Any column whose name occurs in this text is part of the pay row's identity
// (or its key, operator or reference) and is not listed as a change.
const QString kOcultas = QStringLiteral(
    "_CD_PROVENTO_ANO_REF_MES_REF_MATRICULA_CD_FUNCIONA_TIPOFOLHA_DAT_GERAR_TIPO_CALCULO_TIPODECIMO_TIPOFALTA_"
    "USUARIO_CODIGO");

struct RotuloFixo
{
    const char* coluna;
    const char* rotulo;
};
const RotuloFixo kRotulos[] = {
    {"CPROV", "Categoria do evento"}, {"VL_TOTAL_PRO", "Total do provento"}, {"VL_TOTAL_DSP", "Total do desconto"},
    {"QUANTIDADE", "Quantidade"},     {"OPERACAO", "Operação"},             {"BASE_CALCULO", "Base de Cálculo"},
    {"FIXO", "Fixo"},                 {"ACAO", "Digitado"},                 {"VINCULO", "Vínculo"},
    {"CD_ORGAO", "Órgão"},            {"CD_UNID_ORC", "Unidade Orçamentária"}, {"CD_SETOR", "Setor"},
    {"CD_DEPTO", "Departamento"},     {"CD_LOTA", "Lotação"},               {"CD_FONTE", "Fonte"},
    {"CD_CARGO", "Cargo"},
};

// A recorded value, whole: values longer than the text column are kept in the blob.
QString valorGravado(FuncaoGeral::QryTemp& q, const QString& texto, const QString& blob)
{
    const db::Value b = q.value(blob);
    if (!b.isNull()) {
        const QString whole = b.toString();
        if (!whole.isEmpty())
            return whole;
    }
    return q.value(texto).toString();
}

} // namespace alteracoes_impl
} // namespace

AlteracoesFolha::AlteracoesFolha(db::Transaction& auditoria, FuncaoGeral::DbCtx principal, bool numerado)
    : m_auditoria(auditoria), m_principal(std::move(principal)), m_numerado(numerado)
{
}

QDate AlteracoesFolha::dataZero()
{
    return QDate(1899, 12, 30);
}

QStringList AlteracoesFolha::colunas()
{
    return {QStringLiteral("MATRICULA"),  QStringLiteral("NOME"),       QStringLiteral("OPERACAO"),
            QStringLiteral("CD_PROVENTO"), QStringLiteral("NOME_EVENTO"), QStringLiteral("CAMPO_NOME"),
            QStringLiteral("USER_FOLHA"), QStringLiteral("SYSTIME"),    QStringLiteral("OLD_VALUE"),
            QStringLiteral("NEW_VALUE"),  QStringLiteral("PK"),         QStringLiteral("ANO"),
            QStringLiteral("MES"),        QStringLiteral("TIPOFOLHA"),  QStringLiteral("CD_FUNCIONA")};
}

bool AlteracoesFolha::colunaMostrada(const QString& coluna)
{
    return !alteracoes_impl::kOcultas.contains(coluna.trimmed().toUpper());
}

QString AlteracoesFolha::operacao(const QString& letra)
{
    const QString l = letra.trimmed().toUpper();
    if (l == QLatin1String("A"))
        return QStringLiteral("Alteração");
    if (l == QLatin1String("D"))
        return QStringLiteral("Exclusão");
    return QStringLiteral("Inserção");
}

std::int64_t AlteracoesFolha::contar(const QDate& inicio, const QDate& fim)
{
    FuncaoGeral::QryTemp q(m_auditoria);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT COUNT(*) QTDE_REG FROM LOG_OPERATIONS LO, LOG_DATA LD "
                                          "WHERE LD.IDLOGOPER = LO.IDLOGOPER")
                               + alteracoes_impl::kCondicoes,
                           {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}}, false, m_principal.env);
    return q.next() ? q.value(0).toInt() : 0;
}

const AlteracoesFolha::LinhaFolha& AlteracoesFolha::linhaFolha(const QString& pk)
{
    auto it = m_linhas.find(pk);
    if (it != m_linhas.end())
        return *it;
    LinhaFolha l;
    // The pay row's insertion, whatever its date, names what the row is.
    FuncaoGeral::QryTemp q(m_auditoria);
    FuncaoGeral::SelectSQL(q,
                           QStringLiteral("SELECT LD.COLUMN_NAME, LD.NEW_VALUE, LD.NEW_BLOB FROM LOG_OPERATIONS LO, LOG_DATA LD "
                                          "WHERE LD.IDLOGOPER = LO.IDLOGOPER AND LO.TABLE_NAME = 'FOLHA' AND LO.PK1 = :PK "
                                          "AND LO.OPERATION = 'I' ORDER BY LO.IDLOGOPER, LD.ID"),
                           {{QStringLiteral("PK"), pk}}, false, m_principal.env);
    while (q.next()) {
        const QString coluna = q.value(QStringLiteral("COLUMN_NAME")).toString().trimmed().toUpper();
        const QString valor = alteracoes_impl::valorGravado(q, QStringLiteral("NEW_VALUE"), QStringLiteral("NEW_BLOB")).trimmed();
        if (coluna == QLatin1String("MATRICULA"))
            l.matricula = valor;
        else if (coluna == QLatin1String("CD_PROVENTO"))
            l.evento = valor;
        else if (coluna == QLatin1String("ANO_REF"))
            l.ano = valor;
        else if (coluna == QLatin1String("MES_REF"))
            l.mes = valor;
        else if (coluna == QLatin1String("TIPOFOLHA"))
            l.tipoFolha = valor;
        else if (coluna == QLatin1String("CD_FUNCIONA"))
            l.funcionario = valor;
    }
    q.close();
    l.conhecida = !l.matricula.isEmpty();
    if (l.conhecida) {
        auto n = m_nomes.find(l.matricula);
        if (n == m_nomes.end())
            n = m_nomes.insert(l.matricula, FuncaoGeral::MostrarVincFunc(m_principal, l.matricula));
        l.nome = *n;
        auto e = m_eventos.find(l.evento);
        if (e == m_eventos.end())
            e = m_eventos.insert(l.evento, l.evento.isEmpty() ? QString() : FuncaoGeral::MostrarEvento(m_principal, l.evento));
        l.nomeEvento = *e;
    }
    return *m_linhas.insert(pk, l);
}

QString AlteracoesFolha::rotulo(const QString& coluna)
{
    for (const auto& r : alteracoes_impl::kRotulos)
        if (coluna == QLatin1String(r.coluna))
            return QString::fromUtf8(r.rotulo);
    auto it = m_rotulos.find(coluna);
    if (it == m_rotulos.end()) {
        const QString nome = FuncaoGeral::GetDisplayName(m_principal, coluna).trimmed();
        // A column without a display label is named as it is, never left blank.
        it = m_rotulos.insert(coluna, nome.isEmpty() ? coluna : nome);
    }
    return *it;
}

QString AlteracoesFolha::decorar(const QString& coluna, const QString& valor)
{
    const QString v = valor.trimmed();
    if (v.isEmpty())
        return valor;
    static const QStringList estruturas{QStringLiteral("CD_ORGAO"), QStringLiteral("CD_UNID_ORC"),
                                        QStringLiteral("CD_SETOR"), QStringLiteral("CD_DEPTO"),
                                        QStringLiteral("CD_LOTA"),  QStringLiteral("CD_FONTE"),
                                        QStringLiteral("CD_CARGO")};
    if (!estruturas.contains(coluna))
        return valor;
    // Only a whole number can be a code; anything else is shown as recorded.
    if (FuncaoGeral::ParamInteiro(v).isNull())
        return valor;
    const QString chave = coluna + u'\x1f' + v;
    auto it = m_decorados.find(chave);
    if (it != m_decorados.end())
        return *it;
    const FuncaoGeral::DbCtx& c = m_principal;
    QString designacao = v;
    QString nome;
    if (coluna == QLatin1String("CD_ORGAO")) {
        nome = FuncaoGeral::MostrarOrgao(c, v);
        if (m_numerado)
            designacao = FuncaoGeral::FindByField(c, QStringLiteral("CODIGO"), v, QStringLiteral("ORGAO"),
                                                  QStringLiteral("NUM_ORGAO")).trimmed();
    } else if (coluna == QLatin1String("CD_UNID_ORC")) {
        nome = FuncaoGeral::MostrarUnidOrc(c, v);
        if (m_numerado)
            designacao = FuncaoGeral::FindByField(c, QStringLiteral("CODIGO"), v, QStringLiteral("UNID_ORC"),
                                                  QStringLiteral("NUM_UO")).trimmed();
    } else if (coluna == QLatin1String("CD_SETOR")) {
        nome = FuncaoGeral::MostrarSetor(c, v);
        if (m_numerado)
            designacao = FuncaoGeral::FindByField(c, QStringLiteral("CODIGO"), v, QStringLiteral("SETOR"),
                                                  QStringLiteral("NUM_SETOR")).trimmed();
    } else if (coluna == QLatin1String("CD_DEPTO")) {
        nome = FuncaoGeral::Mostrardepto(c, v);
    } else if (coluna == QLatin1String("CD_LOTA")) {
        nome = FuncaoGeral::MostrarLotacao(c, v);
    } else if (coluna == QLatin1String("CD_FONTE")) {
        nome = FuncaoGeral::MostrarFonte(c, v);
    } else if (coluna == QLatin1String("CD_CARGO")) {
        nome = FuncaoGeral::MostrarCargo(c, v);
    }
    // A unit without a number keeps its code; one no longer registered shows the code alone.
    if (designacao.isEmpty())
        designacao = v;
    nome = nome.trimmed();
    return *m_decorados.insert(chave, nome.isEmpty() ? designacao : designacao + QStringLiteral("-") + nome);
}

report::DataSource AlteracoesFolha::ler(const QDate& inicio, const QDate& fim, const std::function<void(int)>& progresso)
{
    report::DataSource rows(colunas());
    FuncaoGeral::QryTemp q(m_auditoria);
    FuncaoGeral::SelectSQL(
        q,
        QStringLiteral("SELECT LO.IDLOGOPER, LO.USER_FOLHA, LO.SYSTIME, LO.HORA, LO.OPERATION, LO.PK1, LD.COLUMN_NAME, "
                       "LD.OLD_VALUE, LD.NEW_VALUE, LD.OLD_BLOB, LD.NEW_BLOB FROM LOG_OPERATIONS LO, LOG_DATA LD "
                       "WHERE LD.IDLOGOPER = LO.IDLOGOPER")
            + alteracoes_impl::kCondicoes
            + QStringLiteral(" ORDER BY LO.USER_FOLHA, LO.TABLE_NAME, LO.SYSTIME, LO.HORA, LO.OPERATION DESC, LO.PK1, "
                             "LO.NETWORK_PROTOCOL, LO.CLIENT_ADDRESS, LD.IDLOGOPER, LD.ID"),
        {{QStringLiteral("INICIO"), inicio}, {QStringLiteral("FIM"), fim}}, true, m_principal.env);
    int lidos = 0;
    while (q.next()) {
        ++lidos;
        const QString pk = q.value(QStringLiteral("PK1")).toString().trimmed();
        const QString coluna = q.value(QStringLiteral("COLUMN_NAME")).toString().trimmed().toUpper();
        const LinhaFolha& l = linhaFolha(pk);
        if (l.conhecida && colunaMostrada(coluna)) {
            const QDate dia = q.value(QStringLiteral("SYSTIME")).toDate();
            const QTime hora = q.value(QStringLiteral("HORA")).toTime();
            bool eventoOk = false;
            const qlonglong evento = l.evento.toLongLong(&eventoOk);
            rows.appendRow({
                {QStringLiteral("MATRICULA"), l.matricula},
                {QStringLiteral("NOME"), l.nome},
                {QStringLiteral("OPERACAO"), operacao(q.value(QStringLiteral("OPERATION")).toString())},
                {QStringLiteral("CD_PROVENTO"), eventoOk ? report::Value(std::int64_t(evento)) : report::Value()},
                {QStringLiteral("NOME_EVENTO"), l.evento + QStringLiteral("-") + l.nomeEvento},
                {QStringLiteral("CAMPO_NOME"), rotulo(coluna)},
                {QStringLiteral("USER_FOLHA"), q.value(QStringLiteral("USER_FOLHA")).toString().trimmed()},
                {QStringLiteral("SYSTIME"), dia.isValid() ? report::Value(QDateTime(dia, hora.isValid() ? hora : QTime(0, 0)))
                                                          : report::Value()},
                {QStringLiteral("OLD_VALUE"),
                 decorar(coluna, alteracoes_impl::valorGravado(q, QStringLiteral("OLD_VALUE"), QStringLiteral("OLD_BLOB")))},
                {QStringLiteral("NEW_VALUE"),
                 decorar(coluna, alteracoes_impl::valorGravado(q, QStringLiteral("NEW_VALUE"), QStringLiteral("NEW_BLOB")))},
                {QStringLiteral("PK"), pk},
                {QStringLiteral("ANO"), l.ano},
                {QStringLiteral("MES"), l.mes},
                {QStringLiteral("TIPOFOLHA"), l.tipoFolha},
                {QStringLiteral("CD_FUNCIONA"), l.funcionario},
            });
        }
        if (progresso)
            progresso(lidos);
    }
    q.close();
    rows.sortBy({QStringLiteral("USER_FOLHA"), QStringLiteral("SYSTIME"), QStringLiteral("OPERACAO"), QStringLiteral("PK")});
    return rows;
}

report::DataSource AlteracoesFolha::daEscolha(const report::DataSource& linhas, const Escolha& e)
{
    const auto texto = [](const report::DataSource& d, int row, const char* coluna) {
        return report::keyText(d.value(row, QString::fromLatin1(coluna))).trimmed();
    };
    return linhas.filtered([&](const report::DataSource& d, int row) {
        if (texto(d, row, "MES") != e.mes.trimmed() || texto(d, row, "ANO") != e.ano.trimmed()
            || texto(d, row, "TIPOFOLHA").left(1) != e.tipoFolha.trimmed().left(1))
            return false;
        if (!e.matricula.trimmed().isEmpty() && texto(d, row, "MATRICULA") != e.matricula.trimmed())
            return false;
        if (!e.funcionario.trimmed().isEmpty()) {
            // Person numbers compare as numbers ("007" is person 7).
            bool ok1 = false, ok2 = false;
            const qlonglong a = texto(d, row, "CD_FUNCIONA").toLongLong(&ok1);
            const qlonglong b = e.funcionario.trimmed().toLongLong(&ok2);
            if (!ok1 || !ok2 || a != b)
                return false;
        }
        return true;
    });
}

} // namespace acesso
