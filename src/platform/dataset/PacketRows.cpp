#include "PacketRows.h"

#include "ClientDataset.h"

#include "DatasetError.h"

#include "platform/system/InputFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace ds {

namespace {

constexpr qint64 kBloco = 256 * 1024;
const QByteArray kFecho = QByteArrayLiteral("</ROWDATA></DATAPACKET>");

// The file's bytes not yet handed on, read forward a block at a time.
class Bytes
{
public:
    Bytes(QFile& f, const QString& path) : m_f(f), m_path(path) {}

    QByteArray buf;

    // Whether the byte at `i` is there, reading more of the file as needed.
    bool tem(qsizetype i)
    {
        while (i >= buf.size() && !m_f.atEnd()) {
            const QByteArray b = m_f.read(kBloco);
            if (b.isEmpty())
                break;
            limitar(b.size());
            buf += b;
        }
        return i < buf.size();
    }
    // The position of `token` at or after `de`; -1 when the file ends first.
    qsizetype achar(const QByteArray& token, qsizetype de)
    {
        for (;;) {
            const qsizetype p = buf.indexOf(token, de);
            if (p >= 0)
                return p;
            const qsizetype lido = buf.size();
            if (!tem(lido))
                return -1;
            de = std::max<qsizetype>(de, lido - token.size() + 1);
        }
    }
    // Everything left of the file.
    QByteArray resto()
    {
        while (tem(buf.size())) {
        }
        return buf;
    }

private:
    // The file measured within the limit when opened; one that grew past it since is refused.
    void limitar(qint64 mais)
    {
        m_lidos += mais;
        if (m_lidos > kMaxBytesArquivoLista)
            throw DatasetError(sys::tooLargeMessage(m_path, m_lidos, kMaxBytesArquivoLista));
    }

    QFile& m_f;
    QString m_path;
    qint64 m_lidos = 0;
};

bool espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

void percorrerLinhasPacote(const QString& path, ClientDataset& into, const std::function<void(int)>& porLinha,
                           int linhasPorLote)
{
    int pos = 0;
    const auto visitar = [&] {
        for (into.first(); !into.eof(); into.next())
            porLinha(++pos);
    };
    // Opened once: what is not cut into batches below is loaded whole from the bytes read.
    if (!QFileInfo::exists(path))
        return into.loadFromFile(path);   // names the missing file as loading does
    std::optional<sys::InputFile> arquivo;
    try {
        arquivo.emplace(path, kMaxBytesArquivoLista);
    } catch (const sys::InputFileError& e) {
        throw DatasetError(e.message());
    }
    QFile& f = arquivo->file();
    Bytes b(f, path);
    const auto inteiro = [&] {
        into.loadFromXml(b.resto(), path);
        visitar();
    };
    b.tem(0);
    if (b.buf.startsWith("\xFF\xFE") || b.buf.startsWith("\xFE\xFF"))
        return inteiro();

    // The head: everything up to the end of the ROWDATA start tag, plain
    // elements only (a comment or a section there could hide the tag).
    const qsizetype rd = b.achar(QByteArrayLiteral("<ROWDATA"), 0);
    if (rd < 0 || b.buf.left(rd).contains("<!") || b.buf.left(rd).count("<?") > 1 || !b.tem(rd + 8))
        return inteiro();
    const qsizetype fimTag = b.achar(QByteArrayLiteral(">"), rd);
    if (fimTag < 0 || (b.buf[rd + 8] != '>' && !espaco(b.buf[rd + 8])) || b.buf[fimTag - 1] == '/'
        || b.buf.mid(rd, fimTag - rd).contains('"') || b.buf.mid(rd, fimTag - rd).contains('\''))
        return inteiro();
    const QByteArray cabeca = b.buf.left(fimTag + 1);
    b.buf.remove(0, fimTag + 1);

    // The rows, cut between top-level items of ROWDATA. The lines before a
    // batch stay as empty lines, so that an error names the file's line.
    qsizetype quebras = 0;
    const auto carregar = [&](const QByteArray& corpo, const QByteArray& fecho) {
        QByteArray pacote;
        pacote.reserve(cabeca.size() + quebras + corpo.size() + fecho.size());
        pacote += cabeca;
        pacote += QByteArray(quebras, '\n');
        pacote += corpo;
        pacote += fecho;
        quebras += corpo.count('\n');
        into.loadFromXml(pacote, path);
        visitar();
    };
    qsizetype i = 0;
    int profundidade = 0, linhas = 0;
    for (;;) {
        const qsizetype lt = b.achar(QByteArrayLiteral("<"), i);
        if (lt < 0 || !b.tem(lt + 1))
            return carregar(b.resto(), {});   // the file ends inside ROWDATA: the reader says how
        qsizetype fim = -1;   // the item's last byte
        const char c = b.buf[lt + 1];
        if (c == '/') {
            if (profundidade == 0)
                return carregar(b.resto(), {});   // ROWDATA's end tag and what follows it
            --profundidade;
            fim = b.achar(QByteArrayLiteral(">"), lt);
        } else if (c == '!' || c == '?') {
            b.tem(lt + 8);
            const QByteArray abre = b.buf.mid(lt, 9);
            const QByteArray ate = abre.startsWith("<!--")        ? QByteArrayLiteral("-->")
                                   : abre.startsWith("<![CDATA[") ? QByteArrayLiteral("]]>")
                                   : c == '?'                     ? QByteArrayLiteral("?>")
                                                                  : QByteArrayLiteral(">");
            const qsizetype p = b.achar(ate, lt + 2);
            fim = p < 0 ? -1 : p + ate.size() - 1;
        } else {
            // A start tag: its end is the first '>' outside a quoted value.
            char aspa = 0;
            for (qsizetype j = lt + 1; b.tem(j); ++j) {
                const char x = b.buf[j];
                if (aspa) {
                    if (x == aspa)
                        aspa = 0;
                } else if (x == '"' || x == '\'') {
                    aspa = x;
                } else if (x == '>') {
                    fim = j;
                    break;
                }
            }
            if (fim >= 0) {
                qsizetype n = lt + 1;
                while (n < fim && !espaco(b.buf[n]) && b.buf[n] != '/' && b.buf[n] != '>')
                    ++n;
                if (profundidade == 0 && b.buf.mid(lt + 1, n - lt - 1) == "ROW")
                    ++linhas;
                if (b.buf[fim - 1] != '/')
                    ++profundidade;
            }
        }
        if (fim < 0)
            return carregar(b.resto(), {});
        i = fim + 1;
        if (profundidade == 0 && linhas >= linhasPorLote) {
            carregar(b.buf.left(i), kFecho);
            b.buf.remove(0, i);
            i = 0;
            linhas = 0;
        }
    }
}

} // namespace ds
