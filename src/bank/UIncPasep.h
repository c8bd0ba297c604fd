#pragma once
// The PASEP registration file FPSFP056: the employees without a PASEP number that the entity asks
// Banco do Brasil to register. One header, one detail per person and one trailer, 608 characters a
// line; every line carries its sequence in positions 602-608 (the header 1, the details from 2,
// the trailer's line count after the last).

#include "data/FuncaoGeralLookups.h"
#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>

#include <functional>
#include <vector>

namespace bank::inscpasep {

struct Header
{
    QString cnpj, nomeEntidade, convenio, agControle, remessa;
    QDate data;
};

struct Detalhe
{
    QString matricula, nome, cpf, sexo, rg, orgEmissor, ufRg, endereco, municipio, bairro, uf, cep, mae, pai,
        ufNascimento, tituloEleitor, numero, complemento, ctps, serieCtps, ufCtps, naturalidade, anoPrimeiroEmprego,
        sequencial;
    QDate nascimento, emissaoCtps, emissaoRg;
};

struct Trailer
{
    qint64 participantes = 0;
    qint64 linhas = 0;
};

constexpr int kTamanho = 608;
const textfile::Layout<Header>& layoutHeader();
const textfile::Layout<Detalhe>& layoutDetalhe();
const textfile::Layout<Trailer>& layoutTrailer();

} // namespace bank::inscpasep

namespace bank {

struct EntradaInscPasep
{
    QString convenio, remessa, agencia;
    QDate hoje;
};

struct EntradaListaPasep
{
    QString matricula;
    QString nome;
};

// Writes the file for the entries in order. An entry naming no bond or a value that does not fit
// its field raises textfile::Error naming it and leaves no file; `progresso` (done, total) may stop
// the run by returning false: nothing is written and false is returned.
bool processaInscPasep(const FuncaoGeral::DbCtx& c, const EntradaInscPasep& e, const std::vector<EntradaListaPasep>& lista,
                       const QString& arquivo, const std::function<bool(qint64, qint64)>& progresso = {},
                       textfile::Output::Rename renomear = {});

// The bonds of the latest competence of the pay rows whose person has no PIS/PASEP, of the given
// bond types, by registration.
std::vector<EntradaListaPasep> vinculosSemPasep(const FuncaoGeral::DbCtx& c, const std::vector<int>& tipos);

} // namespace bank
