#pragma once
// Posts: the minimum-wage quantity rule, the loading of the SAGRES-PB court's
// types and education into the local posts, and the register's description.

#include "platform/db/Db.h"
#include "registers/RegisterDescription.h"

namespace registers {

inline const QString kMsgCargoSmSemQuantidade = QStringLiteral(
    "Para cargos que recebem salário mínimo, \r é necessário informar a quantidade de salários mínimos");
inline const QString kMsgCargoQuantidadeSemSm = QStringLiteral(
    "Não se deve informar a quantidade de salários mínimos\r para cargos que não recebem salários mínimos. ");
inline const QString kTituloErro = QStringLiteral("Erro");

struct RegraSalarioMinimo
{
    QString mensagem;           // empty: accepted
    QString salarioMinimo;      // 'S' or 'N' to store when accepted
};

// A post on the minimum wage needs a quantity that is a number other than 0;
// a post not on it must leave the quantity empty.
RegraSalarioMinimo regraSalarioMinimo(bool recebeSalarioMinimo, const QString& quantidade);

struct CargaSagres
{
    int atualizados = 0;        // local posts that took the court's type and education
    int ignorados = 0;          // court posts with no local post of that code
};

// For every post of the SAGRES-PB database (CD_CARGO, TP_CARGO, TP_ESCOLARIDADE
// of CARGOS), the local post whose CODIGO equals its CD_CARGO takes
// TIPO_CARGO_SAGRES := TP_CARGO and ESCOLARIDADE := TP_ESCOLARIDADE. Court
// posts without a local post are counted and skipped. One prepared update; no
// commit (the caller commits). A court file whose CARGOS would run its code
// when read throws data::sagrespb::BaseSagresRecusada before anything is read.
CargaSagres carregarCargosDoSagres(db::Transaction& sagres, db::Transaction& principal);

inline const QString kMsgSagresDesconectado =
    QStringLiteral("A base de dados do Sagres-PB não está conectada. Informe o seu caminho na configuração do sistema.");
QString mensagemCargaSagres(const CargaSagres& carga);

// A Ceará post needs its court type, picked from the court's list of post
// types; a database whose list is empty cannot give one.
inline const QString kMsgTiposCargoCEVazia = QStringLiteral(
    "A lista \"Tipo de Cargo\" do TCM-CE (tabela TCM_CE_TIPO_CARGO) está vazia nesta base de dados, e o cargo de "
    "uma entidade do Ceará exige esse tipo.\rPeça ao suporte que carregue na tabela TCM_CE_TIPO_CARGO os códigos "
    "de tipo de cargo publicados pelo TCM-CE no leiaute do SIM e salve o cargo de novo.");

// The register of posts for the entity's state (captions and pages follow it).
RegisterDescription descricaoCargos(const QString& uf);
inline const QString kPaginaCargoCE = QStringLiteral("Dados do TCM-CE");
inline const QString kPaginaCargoPA = QStringLiteral("Dados EContas-PA");
inline const QString kPaginaCargoMA = QStringLiteral("CESMA");
inline const QString kPaginaCargoSiope = QStringLiteral("Siope");
// The data source of the court row of a state (1 CE, 2 PA, 3 MA; -1 none).
int fonteCorteCargo(const QString& uf);

} // namespace registers
