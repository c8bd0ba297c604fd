#include "platform/system/ChavesEscritas.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace sys {

namespace {
constexpr quint32 kBlocoChaves = 1u << 17;
constexpr quint32 kMaxBlocosChaves = 0xFFFFFFFFu / kBlocoChaves; // positions + 1 fit in 32 bits
size_t hashChave(std::string_view k) { return std::hash<std::string_view>{}(k); }
} // namespace

bool ChavesEscritas::inserir(QByteArrayView chave)
{
    const std::string_view k(chave.data(), size_t(chave.size()));
    const size_t i = vagaParaInserir(k);
    if (m_tabela[i] != 0)
        return false;
    m_tabela[i] = guardar(k) + 1;
    ++m_chaves;
    return true;
}

ChavesEscritas::Numerada ChavesEscritas::numerar(QByteArrayView chave)
{
    const std::string_view k(chave.data(), size_t(chave.size()));
    const size_t i = vagaParaInserir(k);
    quint32 numero = quint32(m_chaves);
    if (m_tabela[i] != 0) {
        const std::string_view t = texto(m_tabela[i] - 1);
        std::memcpy(&numero, t.data() + t.size(), sizeof numero);
        return {numero, m_tabela[i] - 1, false};
    }
    m_tabela[i] = guardar(k, std::string_view(reinterpret_cast<const char*>(&numero), sizeof numero)) + 1;
    ++m_chaves;
    return {numero, m_tabela[i] - 1, true};
}

qint64 ChavesEscritas::numero(QByteArrayView chave) const
{
    if (m_tabela.empty())
        return -1;
    const quint32 v = m_tabela[vaga(std::string_view(chave.data(), size_t(chave.size())))];
    if (v == 0)
        return -1;
    const std::string_view t = texto(v - 1);
    quint32 n = 0;
    std::memcpy(&n, t.data() + t.size(), sizeof n);
    return qint64(n);
}

QByteArrayView ChavesEscritas::chave(quint32 posicao) const
{
    const std::string_view t = texto(posicao);
    return QByteArrayView(t.data(), qsizetype(t.size()));
}

bool ChavesEscritas::contem(QByteArrayView chave) const
{
    if (m_tabela.empty())
        return false;
    return m_tabela[vaga(std::string_view(chave.data(), size_t(chave.size())))] != 0;
}

// The slot of a key about to be added when it is not there: its length checked and the table
// grown first.
size_t ChavesEscritas::vagaParaInserir(std::string_view k)
{
    if (k.size() > 0xFFFF)
        throw std::length_error("chave longa demais para o conjunto de chaves escritas");
    if (2 * (m_chaves + 1) > m_tabela.size())
        crescer();
    return vaga(k);
}

// The slot of the table that holds the key, or the free one where it would go.
size_t ChavesEscritas::vaga(std::string_view k) const
{
    const size_t mascara = m_tabela.size() - 1;
    size_t i = hashChave(k) & mascara;
    while (m_tabela[i] != 0 && texto(m_tabela[i] - 1) != k)
        i = (i + 1) & mascara;
    return i;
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

// The key's length and bytes, then `depois` (not counted in the length).
quint32 ChavesEscritas::guardar(std::string_view k, std::string_view depois)
{
    if (m_blocos.empty() || m_usado + 2 + k.size() + depois.size() > kBlocoChaves) {
        if (m_blocos.size() >= kMaxBlocosChaves)
            throw std::length_error("chaves escritas demais");
        m_blocos.push_back(std::make_unique<char[]>(kBlocoChaves));
        m_usado = 0;
    }
    char* p = m_blocos.back().get() + m_usado;
    p[0] = char(k.size() & 0xFF);
    p[1] = char(k.size() >> 8);
    std::copy(k.begin(), k.end(), p + 2);
    std::copy(depois.begin(), depois.end(), p + 2 + k.size());
    const quint32 posicao = quint32(m_blocos.size() - 1) * kBlocoChaves + m_usado;
    m_usado += quint32(2 + k.size() + depois.size());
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

void anexarUtf8(QByteArray& chave, QStringView texto, bool maiusculas)
{
    if (maiusculas && !std::all_of(texto.begin(), texto.end(), [](QChar ch) { return ch.unicode() < 0x80; })) {
        chave += texto.toString().toUpper().toUtf8();
        return;
    }
    // At most three bytes a UTF-16 unit (a pair of two gives four); the rest cut off after.
    const qsizetype inicio = chave.size();
    chave.resize(inicio + 3 * texto.size());
    char* d = chave.data() + inicio;
    const char16_t* s = texto.utf16();
    const char16_t* const fim = s + texto.size();
    while (s < fim) {
        const char32_t u = *s++;
        if (u < 0x80) {
            *d++ = char(maiusculas && u >= u'a' && u <= u'z' ? u - u'a' + u'A' : u);
        } else if (u < 0x800) {
            *d++ = char(0xC0 | (u >> 6));
            *d++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && s < fim && QChar::isLowSurrogate(*s)) {
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), *s++);
            *d++ = char(0xF0 | (c >> 18));
            *d++ = char(0x80 | ((c >> 12) & 0x3F));
            *d++ = char(0x80 | ((c >> 6) & 0x3F));
            *d++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *d++ = '?'; // a surrogate without its pair, as QString::toUtf8 writes it
        } else {
            *d++ = char(0xE0 | (u >> 12));
            *d++ = char(0x80 | ((u >> 6) & 0x3F));
            *d++ = char(0x80 | (u & 0x3F));
        }
    }
    chave.truncate(d - chave.constData());
}

} // namespace sys
