#include "sim/LeituraGeradores.h"

#include "data/AppErrors.h"
#include "data/FuncaoGeral.h"
#include "data/MessageSink.h"
#include "platform/textfile/Record.h"
#include "sim/RegistrosSIM.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace sim::geradores {

Selecao::Selecao(const ContextoGeracao& ctx, const QString& sql, const FuncaoGeral::SqlParams& params)
    : Selecao(ctx.tx, ctx.env, sql, params)
{
}

Selecao::Selecao(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sql,
                 const FuncaoGeral::SqlParams& params)
    : m_q(FuncaoGeral::CriaQryTemp(tx))
{
    FuncaoGeral::SelectSQL(*m_q, sql, params, false, env);
}

bool Selecao::next() { return m_q->next(); }

db::Value Selecao::valor(const QString& coluna) const
{
    auto it = m_indices.constFind(coluna);
    if (it == m_indices.cend()) {
        const int i = m_q->query().columnIndex(coluna);
        if (i < 0)
            throw std::invalid_argument("unknown column " + coluna.toStdString());
        it = m_indices.insert(coluna, i);
    }
    return m_q->value(*it);
}

QString Selecao::s(const QString& coluna) const { return valor(coluna).toString(); }
QDate Selecao::d(const QString& coluna) const { return valor(coluna).toDate(); }
qint64 Selecao::i(const QString& coluna) const { return valor(coluna).toInt(); }
bool Selecao::nulo(const QString& coluna) const { return valor(coluna).isNull(); }

QString comTotal(const QString& selecao)
{
    return QStringLiteral("SELECT X.*, COUNT(*) OVER () AS TOTAL_LINHAS FROM (") + selecao + QStringLiteral(") X");
}

QString condicaoVinculos(const QString& coluna, const QList<qint64>& vinculos, FuncaoGeral::SqlParams& params)
{
    if (vinculos.isEmpty())
        return QStringLiteral("1 = 0");
    QStringList nomes;
    for (int i = 0; i < vinculos.size(); ++i) {
        const QString nome = QStringLiteral("VINC%1").arg(i);
        nomes << QLatin1Char(':') + nome;
        params.emplace_back(nome, vinculos.at(i));
    }
    return coluna + QStringLiteral(" IN (") + nomes.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString codigoItem(bool prefeitura, const QString& cdTcm, qint64 cdProvento)
{
    QString codigo = FuncaoGeral::PadleftChar(cdTcm.trimmed(), u'0', 3);
    if (codigo == u"000")
        codigo = FuncaoGeral::PadleftChar(QString::number(cdProvento), u'0', 3);
    return (prefeitura ? QStringLiteral("1") : QStringLiteral("2")) + codigo;
}

QDate inicioMes(const ParametrosGeracao& p)
{
    const QDate d(p.ano.toInt(), p.mes.toInt(), 1);
    if (!d.isValid())
        throw std::invalid_argument("competência inválida: " + (p.ano + p.mes).toStdString());
    return d;
}

QDate fimMes(const ParametrosGeracao& p)
{
    const QDate d = inicioMes(p);
    return QDate(d.year(), d.month(), d.daysInMonth());
}

QDate dataImportada(const ContextoGeracao& ctx, const QString& texto, const QString& onde)
{
    static const QRegularExpression oitoDigitos(QStringLiteral("^\\d{8}$"));
    QDate d;
    if (oitoDigitos.match(texto).hasMatch())
        d = QDate(texto.left(4).toInt(), texto.mid(4, 2).toInt(), texto.mid(6, 2).toInt());
    if (!d.isValid()) {
        const QString msg = QStringLiteral("Data inválida \"%1\" em %2: a data deve ter oito dígitos (AAAAMMDD). "
                                           "A geração foi interrompida.")
                                .arg(texto, onde);
        if (ctx.env.mensagens)
            ctx.env.mensagens->show(data::kAttentionTitle, msg, data::MessageSink::Icon::Warning);
        throw data::MessageShownError(msg);
    }
    return d;
}

void gravarOuRemover(const QStringList& linhas, const QString& caminho)
{
    if (!linhas.isEmpty()) {
        GeraArquivoSIM(linhas, caminho);
        return;
    }
    if (QFileInfo::exists(caminho) && !QFile::remove(caminho))
        throw textfile::Error(QStringLiteral("Não foi possível apagar o arquivo %1.").arg(caminho));
}

ArquivoSIM::ArquivoSIM(QString caminho) : m_caminho(std::move(caminho)) {}
ArquivoSIM::~ArquivoSIM() = default;

void ArquivoSIM::escrever(const QString& linha)
{
    if (!m_writer) {
        m_saida = std::make_unique<textfile::Output>();
        m_writer = &m_saida->open(m_caminho);
    }
    m_writer->write(linha);
    ++m_linhas;
}

void ArquivoSIM::concluir()
{
    if (m_saida) {
        m_saida->commit();
        return;
    }
    gravarOuRemover({}, m_caminho);
}

namespace {
constexpr quint32 kBlocoChaves = 1u << 17;
constexpr quint32 kMaxBlocosChaves = 0xFFFFFFFFu / kBlocoChaves; // positions + 1 fit in 32 bits
size_t hashChave(std::string_view k) { return std::hash<std::string_view>{}(k); }
} // namespace

bool ChavesEscritas::inserir(QByteArrayView chave)
{
    if (chave.size() > 0xFFFF)
        throw std::length_error("chave longa demais para o conjunto de chaves escritas");
    const std::string_view k(chave.data(), size_t(chave.size()));
    if (2 * (m_chaves + 1) > m_tabela.size())
        crescer();
    const size_t mascara = m_tabela.size() - 1;
    size_t i = hashChave(k) & mascara;
    for (; m_tabela[i] != 0; i = (i + 1) & mascara)
        if (texto(m_tabela[i] - 1) == k)
            return false;
    m_tabela[i] = guardar(k) + 1;
    ++m_chaves;
    return true;
}

bool ChavesEscritas::contem(QByteArrayView chave) const
{
    if (m_tabela.empty())
        return false;
    const std::string_view k(chave.data(), size_t(chave.size()));
    const size_t mascara = m_tabela.size() - 1;
    for (size_t i = hashChave(k) & mascara; m_tabela[i] != 0; i = (i + 1) & mascara)
        if (texto(m_tabela[i] - 1) == k)
            return true;
    return false;
}

qint64 ChavesEscritas::bytes() const
{
    return qint64(m_blocos.size()) * kBlocoChaves + qint64(m_tabela.size() * sizeof(quint32));
}

std::string_view ChavesEscritas::texto(quint32 posicao) const
{
    const char* p = m_blocos[posicao / kBlocoChaves].get() + posicao % kBlocoChaves;
    return {p + 2, size_t(quint8(p[0]) | quint8(p[1]) << 8)};
}

quint32 ChavesEscritas::guardar(std::string_view k)
{
    if (m_blocos.empty() || m_usado + 2 + k.size() > kBlocoChaves) {
        if (m_blocos.size() >= kMaxBlocosChaves)
            throw std::length_error("chaves escritas demais");
        m_blocos.push_back(std::make_unique<char[]>(kBlocoChaves));
        m_usado = 0;
    }
    char* p = m_blocos.back().get() + m_usado;
    p[0] = char(k.size() & 0xFF);
    p[1] = char(k.size() >> 8);
    std::copy(k.begin(), k.end(), p + 2);
    const quint32 posicao = quint32(m_blocos.size() - 1) * kBlocoChaves + m_usado;
    m_usado += quint32(2 + k.size());
    return posicao;
}

// Doubles the table (1,024 slots at first) and places every key again.
void ChavesEscritas::crescer()
{
    std::vector<quint32> antiga(std::max<size_t>(1024, 2 * m_tabela.size()), 0);
    antiga.swap(m_tabela);
    const size_t mascara = m_tabela.size() - 1;
    for (const quint32 v : antiga) {
        if (v == 0)
            continue;
        size_t i = hashChave(texto(v - 1)) & mascara;
        while (m_tabela[i] != 0)
            i = (i + 1) & mascara;
        m_tabela[i] = v;
    }
}

int contarLinhas(const ContextoGeracao& ctx, const QString& de, const FuncaoGeral::SqlParams& params)
{
    if (!ctx.progresso)
        return 0;
    Selecao s(ctx, QStringLiteral("SELECT COUNT(*) AS N ") + de, params);
    return s.next() ? int(s.i(QStringLiteral("N"))) : 0;
}

void progresso(ProgressoSIM* progresso, int posicao, int maximo, const QString& status)
{
    if (!progresso)
        return;
    progresso->posicao(posicao, maximo);
    progresso->status(status);
}

} // namespace sim::geradores
