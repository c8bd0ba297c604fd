#include "ErrosIntegracao.h"

#include "platform/system/BlocosTemporarios.h"
#include "platform/system/ChavesEscritas.h"

#include <QtEndian>

#include <algorithm>
#include <stdexcept>

namespace integration {

namespace {

// A finding in the file: its size, then each of its five texts as UTF-8 after its own size
// (sizes as four bytes, little-endian).
constexpr int kTextos = 5;

void anexarTamanho(QByteArray& b, quint32 n)
{
    const qsizetype fim = b.size();
    b.resize(fim + 4);
    qToLittleEndian(n, b.data() + fim);
}

quint32 tamanhoEm(const char* p) { return qFromLittleEndian<quint32>(p); }

// `t` as UTF-8 after its size.
void anexarTexto(QByteArray& b, QStringView t)
{
    const qsizetype inicio = b.size();
    anexarTamanho(b, 0);
    sys::anexarUtf8(b, t);
    qToLittleEndian(quint32(b.size() - inicio - 4), b.data() + inicio);
}

[[noreturn]] void arquivoDanificado()
{
    throw std::runtime_error("O arquivo temporário das inconsistências está danificado.");
}

} // namespace

ErrosIntegracao::ErrosIntegracao() = default;
ErrosIntegracao::~ErrosIntegracao() = default;

void ErrosIntegracao::adicionar(const data::ErroExportacao& erro)
{
    if (!m_blocos)
        m_blocos = std::make_unique<sys::BlocosTemporarios>(nullptr, QStringLiteral("zz-inconsistencias-XXXXXX"));
    m_registro.truncate(0);
    anexarTamanho(m_registro, 0);
    for (const QString* t : {&erro.tipo, &erro.chave, &erro.descChave, &erro.mensagem, &erro.tipoDesc})
        anexarTexto(m_registro, *t);
    qToLittleEndian(quint32(m_registro.size() - 4), m_registro.data());
    m_blocos->gravar(m_registro);
    m_bytes += m_registro.size();
    ++m_quantidade;
}

void ErrosIntegracao::limpar()
{
    m_blocos.reset();
    m_bytes = 0;
    m_quantidade = 0;
}

void ErrosIntegracao::aCada(const std::function<void(const data::ErroExportacao&)>& f) const
{
    if (!m_blocos)
        return;
    constexpr qint64 kLeitura = 1 << 20;
    QByteArray buffer;
    qsizetype pos = 0;   // the next finding in the buffer
    qint64 lido = 0;     // bytes of the file in the buffer so far
    // At least `n` bytes from `pos` on in the buffer, reading on; false at the end of the file.
    const auto garantir = [&](qsizetype n) {
        while (buffer.size() - pos < n) {
            if (lido >= m_bytes)
                return false;
            if (pos > 0) {
                buffer.remove(0, pos);
                pos = 0;
            }
            const qint64 parte = std::min(kLeitura, m_bytes - lido);
            buffer += m_blocos->ler({lido, qint32(parte)});
            lido += parte;
        }
        return true;
    };
    data::ErroExportacao e;
    QString* const textos[kTextos] = {&e.tipo, &e.chave, &e.descChave, &e.mensagem, &e.tipoDesc};
    for (int i = 0; i < m_quantidade; ++i) {
        if (!garantir(4))
            arquivoDanificado();
        const qsizetype total = qsizetype(tamanhoEm(buffer.constData() + pos));
        if (!garantir(4 + total))
            arquivoDanificado();
        const char* p = buffer.constData() + pos + 4;
        const char* const fim = p + total;
        for (QString* t : textos) {
            if (fim - p < 4)
                arquivoDanificado();
            const qsizetype n = qsizetype(tamanhoEm(p));
            p += 4;
            if (fim - p < n)
                arquivoDanificado();
            *t = QString::fromUtf8(p, n);
            p += n;
        }
        pos += 4 + total;
        f(e);
    }
}

std::vector<data::ErroExportacao> ErrosIntegracao::todas() const
{
    std::vector<data::ErroExportacao> r;
    r.reserve(std::size_t(m_quantidade));
    aCada([&r](const data::ErroExportacao& e) { r.push_back(e); });
    return r;
}

} // namespace integration
