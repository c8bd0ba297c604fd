#pragma once

#include "data/ChaveMatricula.h"

#include <cstdint>
#include <vector>

namespace summaries {

// The distinct bonds of many lines, as COUNT(DISTINCT F.MATRICULA) gives them, from the
// caller's bond numbers (the pass's VinculoDaLinha::indice, say), with nothing kept per row: the lines are
// gathered in blocks whose bonds are numbered together from 0 as they come (the lines of
// one organ and group, say), each block keeps a number per bond it met, each line a bit per
// bond of its block.
class VinculosDistintos
{
public:
    void contar(int linha, int bloco, int vinculo);
    // The bonds of each of `n` lines; what was kept is let go.
    std::vector<std::int64_t> totais(size_t n);

private:
    std::vector<data::PorChave<std::uint32_t>> m_blocos;
    std::vector<std::vector<std::uint64_t>> m_bits; // of each line
    int m_bloco = -1, m_vinculo = -1;               // the last row's, and its number in the block
    std::uint32_t m_numero = 0;
};

} // namespace summaries
