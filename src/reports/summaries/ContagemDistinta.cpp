#include "reports/summaries/ContagemDistinta.h"

#include <algorithm>
#include <bit>

namespace summaries {

void VinculosDistintos::contar(int linha, int bloco, int vinculo)
{
    if (bloco != m_bloco || vinculo != m_vinculo) {
        if (size_t(bloco) >= m_blocos.size())
            m_blocos.resize(size_t(bloco) + 1);
        data::PorChave<std::uint32_t>& numeros = m_blocos[size_t(bloco)];
        const size_t antes = numeros.size();
        std::uint32_t& numero = numeros[std::uint32_t(vinculo)];
        if (numeros.size() != antes)
            numero = std::uint32_t(antes);
        m_numero = numero;
        m_bloco = bloco;
        m_vinculo = vinculo;
    }
    if (size_t(linha) >= m_bits.size())
        m_bits.resize(size_t(linha) + 1);
    std::vector<std::uint64_t>& bits = m_bits[size_t(linha)];
    if (m_numero / 64 >= bits.size())
        bits.resize(m_numero / 64 + 1);
    bits[m_numero / 64] |= std::uint64_t(1) << (m_numero % 64);
}

std::vector<std::int64_t> VinculosDistintos::totais(size_t n)
{
    std::vector<std::int64_t> c(n);
    for (size_t l = 0; l < std::min(n, m_bits.size()); ++l)
        for (std::uint64_t b : m_bits[l])
            c[l] += std::popcount(b);
    *this = VinculosDistintos();
    return c;
}

} // namespace summaries
