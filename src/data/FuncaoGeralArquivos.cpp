#include "data/FuncaoGeralArquivos.h"

#include "platform/dataset/Dataset.h"
#include "platform/db/SqlParameters.h"
#include "platform/office/SpreadsheetText.h"
#include "platform/system/Cp1252.h"
#include "platform/system/Folders.h"
#include "platform/system/IniFile.h"
#include "platform/system/Installation.h"
#include "platform/system/Processes.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include "platform/system/PrivateFile.h"
#include <QStringDecoder>

#include <stdexcept>

namespace FuncaoGeral {

namespace {
namespace arquivos_impl {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    sys::PrivateSaveFile f(path);
    f.setDirectWriteFallback(true);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        fail(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, f.errorString()));
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, f.errorString()));
    return f.readAll();
}

// A cell a spreadsheet would run as a formula goes out as text (office::spreadsheetText); a
// plain number ("-10,50", "+3", "1.234,56") stays a number.
QString cell(const QString& value)
{
    static const QRegularExpression kNumber(QStringLiteral("^[-+]?[0-9][0-9.]*(,[0-9]+)?$"));
    return kNumber.match(value).hasMatch() ? value : office::spreadsheetText(value);
}

QString quoted(const QString& value)
{
    QString v = cell(value);
    v.replace(u'"', QStringLiteral("\"\""));
    return u'"' + v + u'"';
}

// ---- list-view file

void putU16(QByteArray& out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void putI32(QByteArray& out, qint32 v)
{
    const auto u = static_cast<quint32>(v);
    for (int i = 0; i < 4; ++i)
        out.append(char((u >> (8 * i)) & 0xFF));
}

void putText(QByteArray& out, const QString& text)
{
    const auto bytes = sys::toCp1252Exact(text);
    if (!bytes)
        fail(QStringLiteral("O texto \"%1\" tem caracteres que o arquivo ListView não comporta").arg(text));
    if (bytes->size() > 0xFFFF)
        fail(QStringLiteral("Texto longo demais para o arquivo ListView (%1 caracteres)").arg(bytes->size()));
    putU16(out, quint32(bytes->size()));
    out.append(*bytes);
}

class Reader
{
public:
    Reader(const QByteArray& bytes, const QString& name) : m_bytes(bytes), m_name(name) {}

    quint32 u16()
    {
        need(2);
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData() + m_pos);
        m_pos += 2;
        return quint32(p[0]) | (quint32(p[1]) << 8);
    }
    qint32 i32()
    {
        need(4);
        const auto* p = reinterpret_cast<const uchar*>(m_bytes.constData() + m_pos);
        m_pos += 4;
        return static_cast<qint32>(quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16)
                                   | (quint32(p[3]) << 24));
    }
    QString text()
    {
        const quint32 n = u16();
        need(n);
        const QString s = sys::fromCp1252(m_bytes.mid(m_pos, n));
        m_pos += n;
        return s;
    }
    void skip(int n) { m_pos += n; }

private:
    void need(qsizetype n)
    {
        if (m_pos + n > m_bytes.size())
            fail(QStringLiteral("Erro de leitura: o arquivo %1 terminou antes do esperado").arg(m_name));
    }
    const QByteArray& m_bytes;
    QString m_name;
    qsizetype m_pos = 0;
};

bool isColumnName(const QString& campo)
{
    const QStringList parts = campo.split(u'.');
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (!db::isUnquotedIdentifier(p))
            return false;
    return true;
}

} // namespace arquivos_impl
} // namespace

// ------------------------------------------------------------- installation

QString CaminhoAPP()
{
    return sys::installationRoot();
}

QString LeIni(const QString& arquivo, const QString& secao, const QString& chave)
{
    return sys::readIniValue(arquivo, secao, chave);
}

QString GetAppVersionStr()
{
    return sys::appVersionString();
}

bool TerminarProcesso(const QString& executavel)
{
    return sys::terminateProcesses(executavel);
}

QStringList DeletaDir(const QString& pasta)
{
    return sys::deleteFilesIn(pasta).failed;
}

QStringList CopyFiles(const QString& origem, const QString& destino)
{
    return sys::copyFiles(origem, destino).failed;
}

std::int64_t contarLinhas(const QString& arquivo)
{
    return sys::countLines(arquivo);
}

// ------------------------------------------------------------- CSV

QString TextoProgressoCSV(int posicao, int maximo)
{
    return QStringLiteral("Registro %1 de %2").arg(posicao).arg(maximo);
}

QString NomeArquivoCSV(const QString& arquivo)
{
    const QFileInfo fi(arquivo);
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString base = dot > 0 ? name.left(dot) : name;
    const QString folder = arquivo.left(arquivo.size() - name.size());
    return folder + base + QStringLiteral(".CSV");
}

QString Exportar_para_CSV(const QStringList& campos, const std::vector<QStringList>& registros,
                          const QString& arquivo, bool comCabecalho,
                          const std::function<void(int, int)>& progresso)
{
    QString text;
    if (comCabecalho)
        text += campos.join(u';') + QStringLiteral("\r\n");
    const int maximo = int(registros.size());
    int posicao = 0;
    for (const QStringList& registro : registros) {
        QStringList values;
        for (const QString& v : registro)
            values.append(arquivos_impl::quoted(v));
        text += values.join(u';') + QStringLiteral("\r\n");
        ++posicao;
        if (progresso)
            progresso(posicao, maximo);
    }
    QByteArray bytes;
    if (auto cp = sys::toCp1252Exact(text))
        bytes = *cp;
    else
        bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    const QString destino = NomeArquivoCSV(arquivo);
    arquivos_impl::writeAll(destino, bytes);
    return destino;
}

QString Exportar_para_CSV(ds::Dataset& dataset, const QString& arquivo, bool comCabecalho,
                          const std::function<void(int, int)>& progresso)
{
    std::vector<QStringList> registros;
    registros.reserve(std::size_t(dataset.recordCount()));
    dataset.first();
    while (!dataset.eof()) {
        QStringList values;
        for (int i = 0; i < dataset.fieldCount(); ++i)
            values.append(dataset.field(i).asString());
        registros.push_back(values);
        dataset.next();
    }
    return Exportar_para_CSV(dataset.fieldNames(), registros, arquivo, comCabecalho, progresso);
}

std::vector<QStringList> LerCSV(const QString& arquivo)
{
    QByteArray bytes = arquivos_impl::readAll(arquivo);
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        text = sys::fromCp1252(bytes);
    }
    std::vector<QStringList> out;
    QStringList record;
    QString field;
    bool inQuotes = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        if (c == u'"') {
            inQuotes = true;
            any = true;
        } else if (c == u';') {
            record.append(field);
            field.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            record.append(field);
            out.push_back(record);
            record.clear();
            field.clear();
            any = false;
        } else {
            field.append(c);
            any = true;
        }
    }
    if (any || !field.isEmpty() || !record.isEmpty()) {
        record.append(field);
        out.push_back(record);
    }
    return out;
}

// ------------------------------------------------------------- list-view file

void SaveListViewToFile(const std::vector<ItemListView>& itens, const QString& arquivo)
{
    if (itens.size() > 0xFFFF)
        arquivos_impl::fail(QStringLiteral("A lista tem itens demais para o arquivo ListView (%1)").arg(itens.size()));
    QByteArray out("LVF");
    arquivos_impl::putU16(out, quint32(itens.size()));
    for (const ItemListView& item : itens) {
        if (item.subItems.size() > 0xFFFF)
            arquivos_impl::fail(QStringLiteral("Colunas demais para o arquivo ListView (%1)").arg(item.subItems.size()));
        arquivos_impl::putU16(out, quint32(item.subItems.size()));
        arquivos_impl::putI32(out, item.imageIndex);
        arquivos_impl::putText(out, item.caption);
        for (const QString& sub : item.subItems)
            arquivos_impl::putText(out, sub);
    }
    arquivos_impl::writeAll(arquivo, out);
}

bool LoadListViewToFile(std::vector<ItemListView>& itens, const QString& arquivo, data::MessageSink& mensagens)
{
    const QString nome = QFileInfo(arquivo).fileName();
    if (!QFileInfo::exists(arquivo)) {
        mensagens.show(QStringLiteral("I/O Error"),
                       QStringLiteral("O Arquivo \"%1\" não existe!").arg(nome), data::MessageSink::Icon::Error);
        return false;
    }
    const QByteArray bytes = arquivos_impl::readAll(arquivo);
    if (!bytes.startsWith("LVF")) {
        mensagens.show(QStringLiteral("I/O Error"), QStringLiteral("\"%1\" não é um arquivo ListView!").arg(nome),
                       data::MessageSink::Icon::Error);
        return false;
    }
    itens.clear();
    arquivos_impl::Reader r(bytes, nome);
    r.skip(3);
    const quint32 count = r.u16();
    for (quint32 i = 0; i < count; ++i) {
        ItemListView item;
        const quint32 subs = r.u16();
        item.imageIndex = r.i32();
        item.caption = r.text();
        // The item joins the list before its sub-items, as the list view did.
        itens.push_back(item);
        for (quint32 s = 0; s < subs; ++s)
            itens.back().subItems.append(r.text());
    }
    return true;
}

// ------------------------------------------------------------- SIM address

EnderecoSIM DecodeEnderecoSIM(const QString& endereco)
{
    const QStringList parts = endereco.split(u',');
    if (parts.size() < 3)
        throw std::invalid_argument(
            QStringLiteral("Endereço \"%1\" incompleto: informe logradouro, cidade e CEP separados por vírgula")
                .arg(endereco)
                .toStdString());
    EnderecoSIM e;
    e.logradouro = parts.at(0);
    e.cidade = parts.at(1);
    e.cep = parts.at(2);
    return e;
}

// ------------------------------------------------------------- grid sorting

OrdenacaoGrade::Resultado OrdenacaoGrade::clicar(const QStringList& colunas, int coluna, bool datasetAberto,
                                                 bool campoCalculado)
{
    Resultado r;
    if (!datasetAberto || campoCalculado || coluna < 0 || coluna >= colunas.size())
        return r;
    const QString campo = colunas.at(coluna);
    const auto it = m_indices.find(campo);
    if (it == m_indices.end()) {
        m_indices[campo] = false;   // a new index sorts ascending
    } else if (m_atual == campo) {
        it->second = !it->second;   // the current one turns around
    }
    // An index that exists but is not the current one keeps its direction.
    m_atual = campo;
    r.agiu = true;
    r.indice = campo;
    r.descendente = m_indices[campo];
    for (const QString& c : colunas)
        r.destacadas.push_back(c.contains(campo));
    return r;
}

void OrdenacaoGrade::limpar()
{
    m_indices.clear();
    m_atual.clear();
}

// ------------------------------------------------------------- field filter

ResultadoFiltro AdicionarFiltro(const QString& campo, const EntradaFiltro& e, int& sequencia)
{
    ResultadoFiltro r;
    const auto filled = [](const QString& s) { return !s.isEmpty(); };
    const int count = int(filled(e.iniciadoCom)) + int(filled(e.terminadoCom)) + int(filled(e.contendo))
        + int(filled(e.entreFim)) + int(filled(e.menorQue)) + int(filled(e.maiorQue)) + int(filled(e.igualA))
        + int(e.nulo);
    if (count >= 2) {
        r.erro = QStringLiteral("Prencha somente um campo");
        return r;
    }
    if (count == 0) {
        r.erro = QStringLiteral("Prencha um campo");
        return r;
    }
    if (filled(e.entreInicio) != filled(e.entreFim)) {
        r.erro = QStringLiteral("Para usar o filtro \"Entre\" preencha os Início e Fim");
        return r;
    }
    if (!arquivos_impl::isColumnName(campo)) {
        r.erro = QStringLiteral("Campo inválido para o filtro: \"%1\"").arg(campo);
        return r;
    }

    const QString j = e.ou ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
    const auto param = [&](const QString& value) {
        const QString name = QStringLiteral("FILTRO") + QString::number(++sequencia);
        r.parametros.emplace_back(name, db::Value(value));
        return u':' + name;
    };
    const auto up = [](const QString& s) { return s.toUpper(); };

    if (filled(e.iniciadoCom))
        r.condicao = j + campo + QStringLiteral(" LIKE ") + param(up(e.iniciadoCom) + u'%');
    else if (filled(e.terminadoCom))
        r.condicao = j + u'(' + campo + QStringLiteral(" LIKE ") + param(u'%' + up(e.terminadoCom)) + u')';
    else if (filled(e.contendo))
        r.condicao = j + u'(' + campo + QStringLiteral(" LIKE ") + param(u'%' + up(e.contendo) + u'%') + u')';
    else if (filled(e.entreFim)) {
        const QString a = param(up(e.entreInicio));
        const QString b = param(up(e.entreFim));
        r.condicao = j + u'(' + campo + QStringLiteral(" BETWEEN ") + a + QStringLiteral(" AND ") + b + u')';
    } else if (filled(e.menorQue))
        r.condicao = j + u'(' + campo + QStringLiteral(" < ") + param(up(e.menorQue)) + u')';
    else if (filled(e.maiorQue))
        r.condicao = j + u'(' + campo + QStringLiteral(" > ") + param(up(e.maiorQue)) + u')';
    else if (filled(e.igualA))
        r.condicao = j + u'(' + campo + QStringLiteral(" = ") + param(up(e.igualA)) + u')';
    else
        r.condicao = j + u'(' + campo + QStringLiteral(" is NULL )");
    r.ordenar = e.ordenar;
    return r;
}

} // namespace FuncaoGeral
