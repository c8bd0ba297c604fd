#pragma once
// The Bradesco Fidelize file: one 708-character line per selected bond with pay in the competence
// (the person's identification, address, family and documents, the post's Bradesco occupation, the
// net pay and the entity), and the check of the posts before it: a post of the selected pay rows
// without a Bradesco occupation (or with one the occupation table lacks) is an inconsistency, and
// then no file is written.

#include "data/ExportacaoTribunal.h"
#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"
#include "platform/textfile/Record.h"
#include "platform/textfile/Writer.h"

#include <QDate>
#include <QString>

#include <functional>

namespace bank::fidelize {

struct Registro
{
    QString matricula, cpf, capCivil, nome, rua, nrua, complemento, bairro, cep, telefone;
    QDate nascimento;
    QString sexo, pai, mae, nacionalidade, estadoCivil, rg;
    QDate emissaoRg;
    QString orgEmissor, conjuge, cboBradesco, descricaoCbo, municipioNascimento, ufNascimento;
    sys::Currency valorLiquido;
    QString razaoSocial, enderecoEntidade, cepEntidade;
};

constexpr int kTamanho = 708;
const textfile::Layout<Registro>& layoutRegistro();

// Upper-case letters and blanks of the folded text.
QString letrasEBrancos(const QString& v);
// The digits of the text.
QString digitos(const QString& v);
// The amount rounded to cents with a point: "1234.50", "-123.45".
QString valorPonto(sys::Currency v);

} // namespace bank::fidelize

namespace bank {

// The posts of the selected pay rows without a known Bradesco occupation, as the inconsistency
// report lists them (key "AVISO", the post's CBO and name as the message).
data::ErrosExportacao inconsistenciasFidelize(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e);

// Writes the file: one line per bond of the selection, in registration order; put in place only
// when every line is written. Returns the lines written. A value that does not fit raises a
// textfile::FieldError whose message names the bond; `progresso` (done, total) may stop the run
// by returning false (then nothing is written and 0 returned with `*parado` set).
qint64 gerarFidelize(const FuncaoGeral::DbCtx& c, const data::FiltroBaseEscolhas& e, const QString& arquivo,
                     const std::function<bool(qint64, qint64)>& progresso = {}, bool* parado = nullptr,
                     textfile::Output::Rename renomear = {});

} // namespace bank
