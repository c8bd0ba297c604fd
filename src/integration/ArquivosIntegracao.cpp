#include "ArquivosIntegracao.h"

#include "platform/dataset/ClientDataset.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

#include <ibase.h>

namespace integration {

namespace {

bool codigoDeNome(const QString& codigo)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]+$"));
    return re.match(codigo).hasMatch();
}

void checarCodigos(const ParametrosIntegracao& p)
{
    if (!codigoDeNome(p.codMun))
        throw IntegracaoError(QStringLiteral("O código do município na contabilidade (\"%1\") deve ter apenas letras e "
                                             "algarismos: corrija-o na configuração.").arg(p.codMun));
    if (!codigoDeNome(p.codEnt))
        throw IntegracaoError(QStringLiteral("O código da entidade na contabilidade (\"%1\") deve ter apenas letras e "
                                             "algarismos: corrija-o na configuração.").arg(p.codEnt));
}

int bytesPorCaractere(int charSet)
{
    switch (charSet & 0xFF) {
    case 3: return 3;   // UNICODE_FSS
    case 4: return 4;   // UTF8
    default: return 1;
    }
}

// The field of the packet that holds a column of the table.
ds::FieldDef campoDaColuna(const db::Column& c)
{
    ds::FieldDef f;
    f.name = c.name;
    switch (c.type & ~1) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.scale < 0) {
            f.kind = ds::FieldKind::Numeric;
            f.scale = std::min(-c.scale, 4);
        } else {
            f.kind = ds::FieldKind::Integer;
            f.size = c.length;
        }
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: f.kind = ds::FieldKind::Float; break;
    case SQL_TYPE_DATE: f.kind = ds::FieldKind::Date; break;
    case SQL_TYPE_TIME: f.kind = ds::FieldKind::Time; break;
    case SQL_TIMESTAMP: f.kind = ds::FieldKind::Timestamp; break;
    case SQL_TEXT:
    case SQL_VARYING:
        f.kind = ds::FieldKind::Text;
        f.size = c.length / bytesPorCaractere(c.charSet);
        break;
    default:
        throw IntegracaoError(QStringLiteral("A coluna %1 da tabela %2 não tem forma no arquivo de integração")
                                  .arg(c.name, c.relation.trimmed()));
    }
    return f;
}

// Writes a plain packet of `colunas` with the rows `proxima` fills, one at a time.
int gravarPacote(const std::vector<db::Column>& colunas, const QString& arquivo,
                 const std::function<bool(std::vector<db::Value>& linha)>& proxima)
{
    ds::ClientDataset pacote;
    pacote.setPacketEncoding(ds::PacketEncoding::Windows1252);
    for (const db::Column& c : colunas)
        pacote.addField(campoDaColuna(c));
    pacote.createDataset();
    std::vector<db::Value> linha(colunas.size());
    int linhas = 0;
    pacote.saveRowsToFile(
        arquivo,
        [&] {
            const bool ha = proxima(linha);
            linhas += ha ? 1 : 0;
            return ha;
        },
        [&](int, const ds::Field& f) { return linha[std::size_t(f.index())]; });
    return linhas;
}

} // namespace

QString zeros(const QString& valor, int largura)
{
    return valor.size() >= largura ? valor : QString(largura - valor.size(), QLatin1Char('0')) + valor;
}

QString competencia(int ano, int mes)
{
    return zeros(QString::number(mes), 2) + zeros(QString::number(ano), 4);
}

ParametrosIntegracao lerParametros(db::Transaction& tx)
{
    db::Query q(tx, QStringLiteral("select first 1 CAMINHO_INTEGRACAO, COD_MUN_DODID, COD_ENT_DODID from PARAMS_SYSTEM"));
    q.execute();
    ParametrosIntegracao p;
    if (q.next()) {
        p.caminho = q.value(0).toString().trimmed();
        p.codMun = q.value(1).toString().trimmed();
        p.codEnt = q.value(2).toString().trimmed();
    }
    return p;
}

QString pastaIntegracao(const ParametrosIntegracao& p, const QString& raiz)
{
    if (p.caminho.trimmed().isEmpty())
        throw IntegracaoError(QStringLiteral("A pasta da integração contábil não foi configurada."));
    checarCodigos(p);
    QString base = p.caminho.trimmed();
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isRelativePath(base))
        base = QDir(raiz).filePath(base);
    return QDir::cleanPath(base + QStringLiteral("/m") + p.codMun + QStringLiteral("/e") + p.codEnt + QStringLiteral("/fopag"));
}

QString criarPastaIntegracao(const ParametrosIntegracao& p, const QString& raiz)
{
    const QString pasta = pastaIntegracao(p, raiz);
    if (!QDir().mkpath(pasta))
        throw IntegracaoError(QStringLiteral("Não foi possível criar a pasta da integração contábil %1.").arg(pasta));
    return pasta;
}

QString nomeArquivo(const ParametrosIntegracao& p, int ano, int registro)
{
    checarCodigos(p);
    return QStringLiteral("m%1e%2a%3.%4").arg(p.codMun, p.codEnt, zeros(QString::number(ano), 4), zeros(QString::number(registro), 3));
}

QString tabelaRegistro(int registro)
{
    static const int conhecidos[] = {100, 190, 200, 220, 240, 260, 410, 420, 440, 460, 470, 480, 500, 520, 540, 560};
    if (std::find(std::begin(conhecidos), std::end(conhecidos), registro) == std::end(conhecidos))
        throw std::invalid_argument("unknown exchange record");
    return QStringLiteral("INTEGRAFOL%1").arg(registro);
}

int gravarRegistro(db::Transaction& tx, int registro, const QString& arquivo, const QString& condicao,
                   const FuncaoGeral::SqlParams& params)
{
    QString sql = QStringLiteral("select * from ") + tabelaRegistro(registro);
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + condicao;
    db::Query q(tx, sql);
    for (const auto& [nome, valor] : params)
        q.bind(nome, valor);
    q.execute();
    return gravarPacote(q.columns(), arquivo, [&](std::vector<db::Value>& linha) {
        if (!q.next())
            return false;
        for (std::size_t i = 0; i < linha.size(); ++i)
            linha[i] = q.value(int(i));
        return true;
    });
}

LinhasRegistro::LinhasRegistro(db::Transaction& tx, int registro, const QStringList& colunasDadas)
    : m_colunas(db::Query(tx, QStringLiteral("select * from ") + tabelaRegistro(registro)).columns()),
      m_dada(m_colunas.size(), -1), m_dadas(int(colunasDadas.size()))
{
    for (int i = 0; i < m_dadas; ++i) {
        const auto c = std::find_if(m_colunas.begin(), m_colunas.end(),
                                    [&](const db::Column& col) { return col.name == colunasDadas[i]; });
        if (c == m_colunas.end())
            throw std::invalid_argument("no such column in the record's table");
        m_dada[std::size_t(c - m_colunas.begin())] = i;
    }
}

int LinhasRegistro::gravar(const QString& arquivo,
                           const std::function<bool(std::vector<db::Value>& valores)>& proxima) const
{
    std::vector<db::Value> valores(static_cast<std::size_t>(m_dadas));
    return gravarPacote(m_colunas, arquivo, [&](std::vector<db::Value>& linha) {
        if (!proxima(valores))
            return false;
        for (std::size_t i = 0; i < linha.size(); ++i)
            linha[i] = m_dada[i] < 0 ? db::Value() : valores[std::size_t(m_dada[i])];
        return true;
    });
}

QStringList colunasRecebidas(int registro)
{
    switch (registro) {
    case 100:
        return {"EXERCICIO", "CDORGAO", "CDUNIDADE", "PAPELAGEN", "DTINIAGEN", "NMPESSAGEN",
                "FRMINGRESS", "TIPOVINCUL", "NUEXPENOME", "COMPENVIO", "CDCFPAGEN"};
    case 190: return {"EXERCICIO", "CDSECRETA", "CDSETOR", "ULTCOMPBLO"};
    case 200: return {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDORGAO"};
    case 220: return {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDORGAO", "CDUNIDADE"};
    case 240:
        return {"EXERCICIO", "DTCOMPINIC", "CDSECRETA", "CDSETOR", "CDVINCULO", "CDITEMREMU", "CLASSIITEM", "TPACUMULA"};
    case 260: return {"CONCLUIDO"};
    default: throw std::invalid_argument("not a record the accounting sends");
    }
}

void lerRegistroRecebido(int registro, const QString& arquivo, ds::ClientDataset& destino)
{
    const QStringList colunas = colunasRecebidas(registro);
    destino.close();
    destino.removeDeclaredFields();
    for (const QString& c : colunas)
        destino.addField(c, c, c == QLatin1String("DTINIAGEN") ? ds::FieldKind::Date : ds::FieldKind::Text);
    destino.loadFromFile(arquivo);
}

} // namespace integration
