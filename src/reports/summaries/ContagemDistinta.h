#pragma once
// Counts of distinct bonds in many sets at once, as COUNT(DISTINCT ...) gives them:
// each set remembers the last bond it saw (a bond's pay rows mostly come together),
// the (set, bond) pairs are made unique at the end.

#include <algorithm>
#include <cstdint>
#include <vector>

namespace summaries {

class ContagemDistinta
{
public:
    // A new set; `ultimo` its last bond, kept by the caller (start it at -1).
    int novo() { return m_conjuntos++; }
    void contar(int conjunto, int& ultimo, int vinculo)
    {
        if (ultimo == vinculo)
            return;
        ultimo = vinculo;
        m_pares.push_back(std::uint64_t(std::uint32_t(conjunto)) << 32 | std::uint32_t(vinculo));
    }
    // The bonds of each set, by set number; the pairs are let go.
    std::vector<std::int64_t> totais()
    {
        std::sort(m_pares.begin(), m_pares.end());
        m_pares.erase(std::unique(m_pares.begin(), m_pares.end()), m_pares.end());
        std::vector<std::int64_t> t(static_cast<size_t>(m_conjuntos), 0);
        for (std::uint64_t p : m_pares)
            ++t[size_t(p >> 32)];
        std::vector<std::uint64_t>().swap(m_pares);
        return t;
    }

private:
    std::vector<std::uint64_t> m_pares;
    int m_conjuntos = 0;
};

} // namespace summaries
