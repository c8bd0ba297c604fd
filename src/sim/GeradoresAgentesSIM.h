#pragma once
// The SIM files of the public agents:
//   AP, the agents of the competence (record 951): those paid in it, those not paid who are
//       active or were dismissed in it, then the rows imported from files made elsewhere;
//   DS, the agents dismissed in the competence (record 952);
//   RA, the agents with a re-entry act (record 953), each line also kept in RE.
// Each writes the file at `caminho`; a file with no line is not left there.

#include "sim/GeracaoSIM.h"

namespace sim {

class TabelaGeradoresSIM;

// What an AP run wrote, and the bytes it held for the keys of the agents written (so that no
// agent goes out twice): the one part of its memory that grows with the entity.
struct ResultadoAP
{
    int linhas = 0;
    qint64 bytesChaves = 0;
};

ResultadoAP processaAGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

// `integrado`: the flow of the accounting-integration tables, where the organ and unit come
// from INTEGRAFOL220 by the bond's organ and sector numbers, the posting's flag is not looked at,
// and no bond types are given (`p.vinculos` empty: every type).
void processaDESLIG_AGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho,
                         bool integrado = false);

void processaREING_AGPM(const ContextoGeracao& ctx, const ParametrosGeracao& p, const QString& caminho);

// The AP lines of the one registration `matricula`, whatever the competence, bond type,
// activity and court flags: no dependants, the post's own occupation code, the education level
// as registered, no competence and no key check. The file is written even when empty.
void GeraUmaLinha(db::Transaction& tx, const FuncaoGeral::SqlEnv& env, const QString& sMunicipio,
                  const QString& sVersao, const QString& matricula, const QString& caminho,
                  ProgressoSIM* progresso = nullptr);

// Registers AP, IR, CR, DS, RA, ER and SR.
void registrarGeradoresCadastroSIM(TabelaGeradoresSIM& tabela);

} // namespace sim
