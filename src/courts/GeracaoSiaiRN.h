#pragma once
// The SIAI-RN remittance of one competence: the four checks of the registers, the payroll
// remittance "remessa_folha_pagamento.xml" and the staff table "quadro_funcional.xml", run by
// the shared court-export run (data/ExportacaoTribunal.h): both files are put in place
// together with the next remittance sequence, or nothing is.
//
// Both documents are ISO-8859-1 XML streamed element by element as the rows of a few
// set-based reads pass (textfile::XmlLatin1Lines), so memory stays flat in the number of
// bonds.

#include "data/ExportacaoTribunal.h"
#include "data/FuncaoGeralLookups.h"
#include "platform/system/Currency.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace courts::siairn {

inline const QString kSucesso = QStringLiteral("Operação Completada com Sucesso.....");
inline const QString kArquivoFolha = QStringLiteral("remessa_folha_pagamento.xml");
inline const QString kArquivoQuadro = QStringLiteral("quadro_funcional.xml");

// The run's required boxes, in the order they are tested.
inline const QString kNomeGeral = QStringLiteral("Preencha o campo Nome do Responsável geral");
inline const QString kNomeEnvio = QStringLiteral("Preencha o campo Nome do Responsável pelo Envio");
inline const QString kCpfGeral = QStringLiteral("Preencha o campo CPF do Responsável geral ou CPF está inválido.");
inline const QString kCpfEnvio = QStringLiteral("Preencha o campo CPF do Responsável pelo Envio ou CPF está inválido.");
inline const QString kEmailGeral = QStringLiteral("Preencha o campo Email do Responsável Geral");
inline const QString kEmailEnvio = QStringLiteral("Preencha o campo Email do Responsável pelo Envio");
inline const QString kTelefoneGeral = QStringLiteral("Preencha o campo Telefone do Responsável Geral");
inline const QString kTelefoneEnvio = QStringLiteral("Preencha o campo Telefone do Responsável pelo Envio");
inline const QString kAnoMes = QStringLiteral("Campos Ano/mês Inválidos");
inline const QString kCpfInvalido = QStringLiteral("CPF Inválido !");

struct Responsavel
{
    QString nome, cpf, email, telefone;
};

// The configuration row's values this export reads.
struct Configuracao
{
    qint64 codigo = 0;          // PARAMS_SYSTEM.CODIGO
    QString unidade;            // COD_UG_SIAI
    std::optional<qint64> seq;  // SEQ_SIAI (null: none yet)
    Responsavel geral, envio;   // *_RESP_GERAL, *_RESP_ENVIO
};
Configuracao lerConfiguracao(const FuncaoGeral::DbCtx& c);

// The sequence as the form shows it: left-filled with zeros to four, never cut (7 gives
// "0007", 12345 stays "12345"); a null sequence gives "0000".
QString seqTexto(std::optional<qint64> seq);

// The CPF test of the responsible persons' boxes and of the checks: VeriCPF, where a text
// that it cannot read (a letter among the check digits) is invalid too. An empty text passes.
bool cpfValido(const QString& cpf);

// The output folder: root, "SIAIRN/", the unit and "/". A blank unit gives the folder
// "SIAIRN/" itself (the unit's check reports it and nothing is written).
QString pastaSaida(const QString& raiz, const QString& unidade);

// The remittance key: unit, ".", the moment as "yyyy.MMdd.hhss" (hour and seconds), ".",
// the sequence text: 0123.2015.0228.1409.0007.
QString chaveRemessa(const QString& unidade, const QDateTime& momento, const QString& seq);

// "#############0.00" with a point whatever the locale: 1500 gives "1500.00".
QString valorSiai(sys::Currency valor);

// The codes of the staff table.
QString escolaridadeServidor(const QString& grauInstrucao);   // "00" -> "99"; unknown -> "99"
QString escolaridadePensionista(const QString& grauInstrucao); // "00" -> ""; unknown -> ""
QString estadoCivil(const QString& estadoCivil);               // "C" -> "50" ... "V" -> "55"; else "99"
// "identidade": nine digits of the cleaned RG, "-", issuer, "-", state; empty (no element)
// unless the cleaned RG and the cleaned state are both non-empty. A servant's issuer and
// state are cleaned, a pensioner's written as stored.
QString identidade(const QString& rg, const QString& orgao, const QString& uf, bool servidor);
// "tituloEleitor": twelve characters left-filled with zeros; empty (no element) when the
// cleaned title is empty. A servant's is cleaned, a pensioner's only trimmed.
QString tituloEleitor(const QString& titulo, bool servidor);

struct Parametros
{
    QString ano;          // "2024"
    QString mes;          // "05"
    QString unidade;      // COD_UG_SIAI, as read when the form was created
    QString seq;          // the text of "Seq": both keys carry it; the stored sequence is it plus one
    bool retificacao = false;
    QDate dataCriacao;
    Responsavel geral, envio;
    QString pasta;        // pastaSaida()
    qint64 codigoConfig = 0;
    // The moment of each file's key; the system clock when unset.
    std::function<QDateTime()> agora;
};

// The four checks, always all of them, in their order.
using Verificacao = std::function<void(data::ErrosExportacao&, data::AndamentoExportacao&)>;
Verificacao validadaFuncionarios(const FuncaoGeral::DbCtx& c, const Parametros& p);
Verificacao validaVicnulos(const FuncaoGeral::DbCtx& c);
Verificacao validaProventos(const FuncaoGeral::DbCtx& c, const Parametros& p);
Verificacao validaUO(const FuncaoGeral::DbCtx& c);

// The two writers. FolhaDePagamento also stores the next sequence (committed with the files).
using Escrita = std::function<void(textfile::Output&, data::AndamentoExportacao&)>;
Escrita FolhaDePagamento(const FuncaoGeral::DbCtx& c, const Parametros& p);
Escrita QuadroFuncional(const FuncaoGeral::DbCtx& c, const Parametros& p);

// The whole export: folder, checks, both files and the sequence in one commit.
data::ExportacaoTribunal exportacao(const FuncaoGeral::DbCtx& c, const Parametros& p,
                                    std::function<void(const data::ErrosExportacao&)> mostrarErros);

} // namespace courts::siairn
