#pragma once
// A bond's registration as one whole number, for runs that keep a key per bond of a
// whole competence: eight bytes in place of a text.
//
// A registration (trailing blanks aside, as the database compares it) of up to eight
// characters from U+0001 to U+00FF is packed a character a byte, the last one lowest;
// its key never ends in a zero byte unless it is empty (key 0). Any other registration
// takes a number from the table that met it first, shifted left one byte (so it ends in
// a zero byte and never equals a packed key): only those are kept as texts.
//
//   data::ChavesMatricula chaves;
//   const std::uint64_t k = chaves.chave(q.value(0).toString());
//   if (const auto c = chaves.procurar(outra)) ...
//
// PorChave keeps a value per key (a bond of a competence, say) without a node or a
// text per value, nor the slack of an array grown by doubling: the values in blocks,
// in the order added, found through an open table of their places.

#include "data/OrdemBanco.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <bit>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

namespace data {

class ChavesMatricula
{
public:
    // The packed key of `matricula` (trailing blanks aside); none when it does not pack.
    static std::optional<std::uint64_t> empacotada(QStringView matricula)
    {
        matricula = semBrancosFinais(matricula);
        if (matricula.size() > 8)
            return std::nullopt;
        std::uint64_t k = 0;
        for (const QChar c : matricula) {
            const char16_t u = c.unicode();
            if (u < 1 || u > 255)
                return std::nullopt;
            k = k << 8 | u;
        }
        return k;
    }

    // The key of `matricula`; one that does not pack takes this table's next number.
    std::uint64_t chave(QStringView matricula)
    {
        if (const auto k = empacotada(matricula))
            return *k;
        const QString texto = semBrancosFinais(matricula).toString();
        auto it = m_outras.constFind(texto);
        if (it == m_outras.cend())
            it = m_outras.insert(texto, std::uint64_t(m_outras.size() + 1) << 8);
        return *it;
    }

    // The key of `matricula` when it packs or this table numbered it; none otherwise.
    std::optional<std::uint64_t> procurar(QStringView matricula) const
    {
        if (const auto k = empacotada(matricula))
            return k;
        const auto it = m_outras.constFind(semBrancosFinais(matricula).toString());
        if (it == m_outras.cend())
            return std::nullopt;
        return *it;
    }

private:
    QHash<QString, std::uint64_t> m_outras; // the registrations that do not pack
};

template <class T>
class PorChave
{
public:
    // The value of `chave`, made (value-initialised) when absent. Its address stays while
    // this lives.
    T& operator[](std::uint64_t chave)
    {
        if (m_itens.size() * 4 >= m_lugares.size() * 3)
            crescer();
        for (size_t i = posicao(chave);; i = (i + 1) & (m_lugares.size() - 1)) {
            if (m_lugares[i] == 0) {
                m_itens.push_back(Item{chave, T{}});
                m_lugares[i] = std::uint32_t(m_itens.size());
                return m_itens.back().valor;
            }
            if (Item& x = m_itens[m_lugares[i] - 1]; x.chave == chave)
                return x.valor;
        }
    }
    // The value of `chave`; null when absent.
    const T* procurar(std::uint64_t chave) const
    {
        if (m_lugares.empty())
            return nullptr;
        for (size_t i = posicao(chave);; i = (i + 1) & (m_lugares.size() - 1)) {
            if (m_lugares[i] == 0)
                return nullptr;
            if (const Item& x = m_itens[m_lugares[i] - 1]; x.chave == chave)
                return &x.valor;
        }
    }
    size_t size() const { return m_itens.size(); }
    // f(key, value) for each value, in the order added.
    template <class F>
    void paraCada(F&& f) const
    {
        for (const Item& x : m_itens)
            f(x.chave, x.valor);
    }

private:
    struct Item
    {
        std::uint64_t chave;
        T valor;
    };
    size_t posicao(std::uint64_t chave) const
    {
        return size_t((chave * 0x9E3779B97F4A7C15ull) >> m_deslocamento);
    }
    void crescer()
    {
        const size_t n = m_lugares.empty() ? 64 : m_lugares.size() * 2;
        m_deslocamento = 64 - std::countr_zero(n);
        m_lugares.assign(n, 0);
        for (size_t k = 0; k < m_itens.size(); ++k) {
            size_t i = posicao(m_itens[k].chave);
            while (m_lugares[i] != 0)
                i = (i + 1) & (n - 1);
            m_lugares[i] = std::uint32_t(k + 1);
        }
    }

    std::deque<Item> m_itens;
    std::vector<std::uint32_t> m_lugares; // place in m_itens + 1; 0: free
    int m_deslocamento = 64;
};

} // namespace data
