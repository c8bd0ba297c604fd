#include "courts/UfuncGerarSagresPB.h"

#include "courts/UfuncGerarSagresPI.h"
#include "platform/textfile/Record.h"

namespace courts::sagrespb {

namespace {

using textfile::Field;
using textfile::Layout;

template <class R>
struct C
{
    using F = textfile::Fields<R>;
    using V = typename F::Value;
    // zeros left, the value cut to the width first
    static Field<R> Z(int s, int w, const char* n, V v) { return F::N(s, w, QString::fromLatin1(n), std::move(v), w); }
    // blanks right (also the codes written as they are: a short one keeps the width)
    static Field<R> B(int s, int w, const char* n, V v) { return F::A(s, w, QString::fromLatin1(n), std::move(v), w); }
    // zeros right
    static Field<R> R0(int s, int w, const char* n, V v)
    {
        return F::zerosRight(s, w, QString::fromLatin1(n), std::move(v), w);
    }
    static Field<R> K(int s) { return F::literal(s, "000000"); }
};

QString zeros(const QString& v, int n) { return v.trimmed().left(n).rightJustified(n, u'0'); }

} // namespace

QString codigoCargo(const QString& cdTce) { return zeros(cdTce, 8); }
QString codigoEvento(const QString& cdTce) { return zeros(cdTce, 6); }
QString codigoAgrupamento(const QString& g) { return g.trimmed().left(10).leftJustified(10, u'0'); }
QString matriculaSagres(const QString& m) { return zeros(m, 15); }
QString dataPB(const QDate& d) { return sagrespi::dataSagres(d); }
QString valorPB(sys::Currency valor) { return sagrespi::valorSagres(valor, 16); }

QString tipoFolhaPB(const QString& tipoFolha)
{
    const QString t = tipoFolha.trimmed();
    if (t == QLatin1String("N"))
        return QStringLiteral("0");
    if (t == QLatin1String("D"))
        return QStringLiteral("1");
    return QStringLiteral("2");
}

QString Registrocargo(const Cargo& r)
{
    using X = C<Cargo>;
    static const Layout<Cargo> l(QStringLiteral("cargos"), kCargos,
                                 {X::Z(1, 6, "cd_ugestora", &Cargo::unidade),
                                  X::Z(7, 8, "cd_cargo", [](const Cargo& c) { return codigoCargo(c.codigo); }),
                                  X::B(15, 50, "de_cargo", &Cargo::nome), X::B(65, 1, "tp_cargo", &Cargo::tipo),
                                  X::B(66, 1, "tp_escolaridade", &Cargo::escolaridade),
                                  X::B(67, 6, "cd_cbo", &Cargo::cbo), X::K(73)});
    return l.line(r);
}

QString RegistroVantagensDescontos(const VantagemDesconto& r)
{
    using X = C<VantagemDesconto>;
    static const Layout<VantagemDesconto> l(
        QStringLiteral("Codigo_VantagensDescontos"), kVantagensDescontos,
        {X::Z(1, 6, "cd_ugestora", &VantagemDesconto::unidade),
         X::B(7, 1, "tp_lancamento", [](const VantagemDesconto& v) { return sagrespi::tipoEvento(v.tipo); }),
         X::Z(8, 6, "cd_vantagemdesconto", [](const VantagemDesconto& v) { return codigoEvento(v.codigo); }),
         X::B(14, 40, "de_nomenclatura", &VantagemDesconto::nome),
         X::B(54, 1, "tp_contabilizacao",
              [](const VantagemDesconto& v) {
                  return v.classificacao.trimmed() == QLatin1String("O") ? QStringLiteral("0") : QStringLiteral("1");
              }),
         X::K(55)});
    return l.line(r);
}

QString RegistroServidores(const Servidor& r)
{
    using X = C<Servidor>;
    static const Layout<Servidor> l(
        QStringLiteral("Servidores"), kServidores,
        {X::Z(1, 6, "cd_ugestora", &Servidor::unidade), X::Z(7, 11, "cd_cpf", &Servidor::cpf),
         // Only the first eleven characters of the identity card, filled to fifteen.
         X::Z(18, 15, "nu_rg", [](const Servidor& s) { return s.rg.trimmed().left(11); }),
         X::B(33, 15, "de_orgaoemissor", &Servidor::orgaoEmissor), X::B(48, 60, "no_servidor", &Servidor::nome),
         X::Z(108, 8, "dt_nascimento", [](const Servidor& s) { return dataPB(s.nascimento); }),
         X::B(116, 1, "cd_sexo", &Servidor::sexo),
         X::B(117, 1, "de_portadordeficiencia",
              [](const Servidor& s) {
                  return s.capCivil.startsWith(u'1') ? QStringLiteral("N") : QStringLiteral("S");
              }),
         X::K(118)});
    return l.line(r);
}

QString RegistroMatricula(const Matricula& r)
{
    using X = C<Matricula>;
    static const Layout<Matricula> l(
        QStringLiteral("matricula"), kMatricula,
        {X::Z(1, 6, "cd_ugestora", &Matricula::unidade), X::Z(7, 11, "cd_cpf", &Matricula::cpf),
         X::Z(18, 8, "cd_cargo", &Matricula::cargo), X::Z(26, 15, "nu_matricula", &Matricula::matricula),
         X::Z(41, 8, "dt_admissao", [](const Matricula& m) { return dataPB(m.admissao); }), X::K(49)});
    return l.line(r);
}

QString RegistroHistoricoFuncional(const HistoricoFuncional& r)
{
    using X = C<HistoricoFuncional>;
    using H = HistoricoFuncional;
    static const Layout<H> l(
        QStringLiteral("historicofuncional"), kHistoricoFuncional,
        {X::Z(1, 6, "cd_ugestora", &H::unidade), X::Z(7, 11, "cd_cpf", &H::cpf), X::Z(18, 8, "cd_cargo", &H::cargo),
         X::Z(26, 8, "dt_movimento", [](const H& h) { return dataPB(h.movimento); }),
         X::Z(34, 15, "nu_matricula", &H::matricula), X::Z(49, 6, "dt_mesanoreferencia", &H::mesAnoReferencia),
         textfile::Fields<H>::literal(55, "00000000000"), X::Z(66, 2, "tp_atopessoal", &H::tipoAto),
         X::B(68, 1, "tp_situacaofuncional", &H::situacao), X::B(69, 1, "tp_regimeprevidenciario", &H::regimePrevidencia),
         X::B(70, 1, "tp_regimetrabalho", &H::regimeTrabalho), X::Z(71, 5, "cd_unidorcamentaria", &H::unidadeOrcamentaria),
         X::K(76)});
    return l.line(r);
}

QString RegistroFolhaPagamento(const FolhaPagamento& r)
{
    using X = C<FolhaPagamento>;
    using P = FolhaPagamento;
    static const Layout<P> l(
        QStringLiteral("folhapagamento"), kFolhaPagamento,
        {X::Z(1, 6, "cd_ugestora", &P::unidade), X::Z(7, 11, "cd_cpf", &P::cpf), X::Z(18, 8, "cd_cargo", &P::cargo),
         X::Z(26, 15, "nu_matricula", &P::matricula), X::Z(41, 6, "dt_mesano", &P::mesAno),
         X::B(47, 1, "tp_lancamento",
              [](const P& p) { return p.tipoProv.trimmed() == QLatin1String("P") ? QStringLiteral("0") : QStringLiteral("1"); }),
         X::Z(48, 6, "cd_vantagemdesconto", [](const P& p) { return codigoEvento(p.evento); }),
         X::B(54, 1, "tp_folha", [](const P& p) { return tipoFolhaPB(p.tipoFolha); }),
         X::Z(55, 16, "vl_vantagemdesconto", [](const P& p) { return valorPB(p.valor); }),
         X::R0(71, 10, "cd_agrupamentofolha", [](const P& p) { return codigoAgrupamento(p.agrupamento); }), X::K(81)});
    return l.line(r);
}

QString RegistroAgrupamento(const Agrupamento& r)
{
    using X = C<Agrupamento>;
    static const Layout<Agrupamento> l(
        QStringLiteral("CodigoAgrupamentoFolhaPagamento"), kAgrupamento,
        {X::Z(1, 6, "cd_ugestora", &Agrupamento::unidade),
         X::R0(7, 10, "cd_agrupamentofolha", [](const Agrupamento& a) { return codigoAgrupamento(a.codigo); }),
         X::B(17, 80, "de_agrupamentofolha", &Agrupamento::descricao), X::K(97)});
    return l.line(r);
}

} // namespace courts::sagrespb
