#pragma once
// The Banco do Brasil account-opening remittance MCIF460: the bank's client-registration layout,
// 150 characters a line; one header, seven records per person (01 identification, 02 documents and
// income, 03 parents, 04 spouse, 05 employer and post, 06 the person's address, 07 the employer's
// address) and one trailer counting the persons and the lines.

#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace bank::aberturabb {

struct Header
{
    QDate data;
    QString codMci, processo, remessa, agencia, dvAgencia, conta, dvConta, indKit;
};

// Everything the seven records of one person print, as the caller has it (texts not yet folded).
struct Cliente
{
    QString seq;
    // 01
    QString tipoCpf, cpf, nome, matricula, agencia, dvAgencia, grupoSetex, dvGrupoSetex;
    QDate nascimento;
    // 02
    QString sexo, nacionalidade, naturalidade, rg, orgEmissor, estadoCivil, capCivil, formacao, grauInstrucao,
        mesRend, anoRend;
    sys::Currency rendimento;
    QDate emissaoRg;
    // 03
    QString mae, pai;
    // 04
    QString tipoCpfConjuge, cpfConjuge, nomeConjuge;
    QDate nascConjuge;
    // 05
    QString contrato, cnpj, nomeEntidade, cargo;
    QDate admissao;
    // 06
    QString logradouro, bairro, cep, ddd, telefone, caixaPostal;
    // 07
    QString logradouroEnt, bairroEnt, cepEnt, dddEnt, telefoneEnt, ramalEnt, caixaPostalEnt;
};

struct Trailer
{
    qint64 pessoas = 0;
    qint64 linhas = 0;
};

constexpr int kTamanho = 150;
const textfile::Layout<Header>& layoutHeader();
// Records 01 to 07 (index 0 to 6).
const textfile::Layout<Cliente>& layoutDetalhe(int registro);
const textfile::Layout<Trailer>& layoutTrailer();

// The marital code by the first character of the register's marital status.
QString codigoEstadoCivil(const QString& estadoCivil);

} // namespace bank::aberturabb

namespace bank {

struct EntradaAberturaBB
{
    QString remessa, processo, codMci, grupoSetex, agencia, conta;
    QDate data;  // emission date: its month and year are the income's reference
    QDate hoje;  // the header's date
};

struct EntradaLista
{
    QString matricula;
    QString nome;
};

// The missing typed values, as the operator's message ("Informe ..."); empty when all are there:
// remittance, emission date, agency of 5 and account of 12 characters.
QString faltaAberturaBB(const EntradaAberturaBB& e);

// Writes the file for the entries in order. A refusal (a missing value, an entry naming no bond, a
// value that does not fit its field) raises textfile::Error naming it and leaves no file.
// `progresso` (done, total) may stop the run by returning false: then nothing is written and false
// is returned.
bool processaAbertura(const FuncaoGeral::DbCtx& c, const EntradaAberturaBB& e, const std::vector<EntradaLista>& lista,
                      const QString& arquivo, const std::function<bool(qint64, qint64)>& progresso = {},
                      textfile::Output::Rename renomear = {});

// The bonds of the latest competence of the pay rows whose account is `conta`, by name and
// registration.
std::vector<EntradaLista> vinculosComConta(const FuncaoGeral::DbCtx& c, const QString& conta);

} // namespace bank
