#include "courts/UfuncGerarSagresPI.h"

#include "platform/textfile/Record.h"

#include <QHash>

#include <algorithm>

namespace courts::sagrespi {

namespace {

using textfile::Field;
using textfile::Layout;

// Every field of these files keeps its width: the value is cut to it before filling.
template <class R>
struct C
{
    using F = textfile::Fields<R>;
    using V = typename F::Value;
    // zero-left
    static Field<R> Z(int s, int w, const char* n, V v) { return F::N(s, w, QString::fromLatin1(n), std::move(v), w); }
    // zero-left of the first `cut` characters
    static Field<R> Zc(int s, int w, const char* n, V v, int cut) { return F::N(s, w, QString::fromLatin1(n), std::move(v), cut); }
    // blank-right (also the fields written "as is", which keep their width)
    static Field<R> B(int s, int w, const char* n, V v) { return F::A(s, w, QString::fromLatin1(n), std::move(v), w); }
    // blank-left
    static Field<R> L(int s, int w, const char* n, V v) { return F::blanksLeft(s, w, QString::fromLatin1(n), std::move(v), w); }
    static Field<R> K(int s) { return F::literal(s, "000000"); }
};

// A value that must print as blanks when empty, in a zero-filled field.
QString ouBrancos(const QString& v, int largura)
{
    return v.trimmed().isEmpty() ? QString(largura, u' ') : v;
}

QString traduz(const QHash<QString, QString>& tabela, const QString& v)
{
    return tabela.value(v.trimmed(), QStringLiteral(" "));
}

} // namespace

Variante varianteDe(const QString& uf)
{
    const QString u = uf.trimmed().toUpper();
    if (u == QLatin1String("PI"))
        return Variante::PI;
    if (u == QLatin1String("PE"))
        return Variante::PE;
    return Variante::Outro;
}

int tamanhoHistoricoFuncional(Variante v) { return v == Variante::PE ? kHistoricoFuncionalPE : kHistoricoFuncional; }
int tamanhoServidorPensionista(Variante v) { return v == Variante::PI ? kServidorPensionistaPI : kServidorPensionista; }
int tamanhoFolhaPagamento(Variante v) { return v == Variante::PE ? kFolhaPagamentoPE : kFolhaPagamento; }

QString dataSagres(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("30121899");
}

QString valorSagres(sys::Currency valor, int largura)
{
    const qint64 centavos = valor.roundedTo(2).toCents();
    const bool negativo = centavos < 0;
    quint64 a = negativo ? quint64(-(centavos + 1)) + 1 : quint64(centavos);
    // The digits from the last: two of the cents, the comma, the whole part (at least "0").
    char16_t digitos[24];
    int n = 0;
    digitos[n++] = char16_t(u'0' + a % 10);
    a /= 10;
    digitos[n++] = char16_t(u'0' + a % 10);
    a /= 10;
    digitos[n++] = u',';
    do {
        digitos[n++] = char16_t(u'0' + a % 10);
        a /= 10;
    } while (a);
    // Zeros on the left up to the width (after the sign); a longer amount is kept whole.
    const int zeros = std::max(0, largura - (negativo ? 1 : 0) - n);
    QString texto(qsizetype((negativo ? 1 : 0) + zeros + n), Qt::Uninitialized);
    QChar* o = texto.data();
    if (negativo)
        *o++ = u'-';
    for (int i = 0; i < zeros; ++i)
        *o++ = u'0';
    while (n)
        *o++ = QChar(digitos[--n]);
    return texto;
}

QString parentesco(const QString& tipoDep)
{
    static const QHash<QString, QString> t{{"01", "1"}, {"03", "1"}, {"12", "2"}, {"06", "4"}, {"07", "4"},
                                           {"10", "5"}, {"02", "6"}, {"08", "7"}, {"09", "7"}, {"99", "9"}};
    return traduz(t, tipoDep);
}

QString escolaridade(const QString& grauInstrucao)
{
    static const QHash<QString, QString> t{{"01", "1"}, {"02", "2"}, {"03", "2"}, {"04", "2"}, {"05", "2"}, {"06", "3"},
                                           {"07", "3"}, {"08", "4"}, {"09", "5"}, {"10", "7"}, {"11", "8"}};
    return traduz(t, grauInstrucao);
}

QString regimePrevidencia(const QString& regPrev)
{
    static const QHash<QString, QString> t{{"1", "1"}, {"2", "2"}, {"3", "0"}};
    return traduz(t, regPrev);
}

QString tipoFolhaItem(const QString& tipoFolha)
{
    const QString t = tipoFolha.trimmed();
    return t == QLatin1String("N") ? QStringLiteral("0") : t == QLatin1String("D") ? QStringLiteral("1") : QStringLiteral("2");
}

QString tipoFolhaResumo(const QString& codTipoTcm) { return tipoFolhaItem(codTipoTcm); }

QString tipoEvento(const QString& tipo) { return tipo.trimmed() == QLatin1String("+") ? QStringLiteral("0") : QStringLiteral("1"); }

QString RegistroLotacao(const Lotacao& r)
{
    using X = C<Lotacao>;
    static const Layout<Lotacao> l(QStringLiteral("lotacao"), kLotacao,
                                   {X::K(1), X::Z(7, 15, "codigo", &Lotacao::codigo), X::B(22, 50, "nome", &Lotacao::nome),
                                    X::Z(72, 6, "unidade_gestora", &Lotacao::unidadeGestora), X::K(78)});
    return l.line(r);
}

QString RegistroDependentes(const Dependente& r)
{
    using X = C<Dependente>;
    static const Layout<Dependente> l(
        QStringLiteral("dependentes"), kDependentes,
        {X::K(1), X::Z(7, 15, "matricula", &Dependente::matricula), X::Z(22, 11, "num_cpf", &Dependente::cpf),
         X::Z(33, 11, "num_cpf_dependente", [](const Dependente& d) { return ouBrancos(d.cpfDependente, 11); }),
         X::B(44, 80, "nome_dependente", &Dependente::nome),
         X::Z(124, 8, "dta_nascimento", [](const Dependente& d) { return dataSagres(d.nascimento); }),
         X::B(132, 1, "relacao_parentesco", &Dependente::relacao),
         X::Z(133, 8, "dta_inclusaodependente", [](const Dependente& d) { return dataSagres(d.inclusao); }), X::K(141)});
    return l.line(r);
}

QString RegistroCargo(const Cargo& r)
{
    using X = C<Cargo>;
    static const Layout<Cargo> l(
        QStringLiteral("cargos"), kCargo,
        {X::K(1), X::Z(7, 8, "cod_cargo", &Cargo::codigo), X::B(15, 200, "nome_cargo", &Cargo::nome),
         X::B(215, 1, "escola_cargo", &Cargo::escolaridade),
         X::Z(216, 16, "venc_base", [](const Cargo& c) { return valorSagres(c.vencimentoBase); }),
         X::B(232, 3, "ch_semanal", &Cargo::cargaHoraria), X::K(235)});
    return l.line(r);
}

QString RegistroNivelCargo(const NivelCargo& r)
{
    using X = C<NivelCargo>;
    static const Layout<NivelCargo> l(
        QStringLiteral("ClasseNivelFaixa"), kNivelCargo,
        {X::K(1), X::Z(7, 8, "cod_cargo", &NivelCargo::codigo), X::Zc(15, 20, "cod_nivel", &NivelCargo::codigoNivel, 8),
         X::B(35, 200, "nome_nivel", &NivelCargo::nome),
         X::Z(235, 16, "venc_base", [](const NivelCargo& c) { return valorSagres(c.vencimentoBase); }), X::K(251)});
    return l.line(r);
}

QString RegistroHistoricoPessoal(const HistoricoPessoal& r)
{
    using X = C<HistoricoPessoal>;
    using H = HistoricoPessoal;
    static const Layout<H> l(
        QStringLiteral("historicoPessoal"), kHistoricoPessoal,
        {X::K(1), X::Z(7, 15, "matricula", &H::matricula), X::Z(22, 11, "num_cpf", &H::cpf),
         X::B(33, 255, "logradouro", &H::logradouro), X::Z(288, 5, "numero", &H::numero),
         X::B(293, 10, "complemento", &H::complemento), X::B(303, 40, "bairro", &H::bairro), X::Z(343, 8, "cep", &H::cep),
         X::B(351, 40, "municipio", &H::municipio), X::B(391, 2, "estado", &H::estado),
         X::Z(393, 10, "fone_fixo", &H::foneFixo), X::Z(403, 10, "fone_celular", &H::celular),
         X::B(413, 1, "escolaridade", &H::escolaridade), X::B(414, 8, "dta_alteracao", &H::dataAlteracao),
         X::Z(422, 3, "banco", &H::banco), X::Z(425, 6, "agencia", &H::agencia), X::Z(431, 12, "conta", &H::conta),
         X::K(443)});
    return l.line(r);
}

QString RegistroHistoricoFuncional(const HistoricoFuncional& r, Variante v)
{
    using X = C<HistoricoFuncional>;
    using H = HistoricoFuncional;
    auto campos = [](bool pe) {
        std::vector<Field<H>> f{
            X::K(1), X::Z(7, 15, "matricula", &H::matricula), X::Z(22, 11, "num_cpf", &H::cpf),
            X::Z(33, 8, "cd_cargo", &H::cargo), X::Z(41, 2, "tp_ato", &H::tipoAto),
            X::B(43, 8, "dta_mov_funcional", &H::dataMovimento), X::B(51, 1, "reg_previdenciario", &H::regimePrevidencia),
            X::B(52, 1, "tp_regime_trab", &H::regimeTrabalho), X::Z(53, 15, "cd_lotacao", &H::lotacao),
            X::B(68, 1, "mot_inativa", &H::motivoInativacao),
            X::Z(69, 2, "tp_vinculo", [](const H& h) { return ouBrancos(h.tipoVinculo, 2); })};
        if (pe) {
            f.push_back(X::B(71, 8, "dta_obito", &H::dataObito));
            f.push_back(X::Zc(79, 20, "cd_nivel", &H::nivel, 8));
            f.push_back(X::B(99, 100, "tipo_ato_outros", &H::tipoAtoOutros));
            f.push_back(X::K(199));
        } else {
            f.push_back(X::K(71));
        }
        return f;
    };
    static const Layout<H> pe(QStringLiteral("historicofuncional"), kHistoricoFuncionalPE, campos(true));
    static const Layout<H> outro(QStringLiteral("historicofuncional"), kHistoricoFuncional, campos(false));
    return (v == Variante::PE ? pe : outro).line(r);
}

QString RegistroItensFolha(const ItemFolha& r)
{
    using X = C<ItemFolha>;
    using F = textfile::Fields<ItemFolha>;
    static const Layout<ItemFolha> l(
        QStringLiteral("VantagemDesconto"), kItensFolha,
        {X::K(1), X::Z(7, 15, "matricula", &ItemFolha::matricula), X::Z(22, 8, "cod_cargo", &ItemFolha::cargo),
         X::Z(30, 11, "cpf", &ItemFolha::cpf), X::B(41, 6, "mesano_ref", &ItemFolha::mesAno),
         X::B(47, 1, "tpfolha", &ItemFolha::tipoFolha), X::Z(48, 6, "cd_provento", &ItemFolha::provento),
         X::Z(54, 16, "valor", [](const ItemFolha& i) { return valorSagres(i.valor); }), F::blanks(70, 100), X::K(170)});
    return l.line(r);
}

QString RegistroEventos(const Evento& r)
{
    using X = C<Evento>;
    static const Layout<Evento> l(QStringLiteral("CodigoVantagemDesconto"), kEventos,
                                  {X::K(1), X::Z(7, 6, "codigo", &Evento::codigo), X::B(13, 1, "tipo", &Evento::tipo),
                                   X::B(14, 100, "nome", &Evento::nome), X::K(114)});
    return l.line(r);
}

QString RegistroServidorPensionista(const ServidorPensionista& r, Variante v)
{
    using X = C<ServidorPensionista>;
    using S = ServidorPensionista;
    auto campos = [](bool pi) {
        const int d = pi ? 0 : 8;
        std::vector<Field<S>> f{
            X::K(1), X::Z(7, 15, "matricula", &S::matricula), X::Z(22, 11, "num_cpf", &S::cpf), X::Z(33, 15, "num_rg", &S::rg),
            X::B(48, 15, "sigla_rg", &S::siglaRg), X::B(63, 2, "uf_rg", &S::ufRg), X::B(65, 80, "nome_servidor", &S::nome),
            X::B(145, 8, "dta_nasc", [](const S& s) { return dataSagres(s.nascimento); }), X::B(153, 1, "sexo", &S::sexo),
            X::Z(154, 15, "titulo_eleitor", &S::tituloEleitor)};
        if (pi)
            f.push_back(X::B(169, 8, "dta_obito",
                             [](const S& s) { return s.obito.isValid() ? dataSagres(s.obito) : QString(); }));
        for (Field<S> g : std::vector<Field<S>>{
                 X::B(177, 1, "sit_func", &S::situacao), X::Z(178, 10, "num_org_classe", &S::numOrgaoClasse),
                 X::B(188, 20, "nome_orgao_classe", &S::nomeOrgaoClasse), X::B(208, 2, "uf_orgao", &S::ufOrgao),
                 X::L(210, 11, "cpf_pai", &S::cpfPai), X::B(221, 80, "nome_pai", &S::nomePai),
                 X::L(301, 11, "cpf_mae", &S::cpfMae), X::B(312, 80, "nome_mae", &S::nomeMae),
                 X::Z(392, 15, "matricula_servidor_originou", [](const S& s) { return ouBrancos(s.matriculaOrigem, 15); }),
                 X::B(407, 80, "nome_servidor_originou", &S::nomeOrigem), X::L(487, 11, "cpf_pensao", &S::cpfOrigem),
                 X::K(498)}) {
            g.spec.start -= d;
            f.push_back(std::move(g));
        }
        return f;
    };
    static const Layout<S> pi(QStringLiteral("ServidoresPensionistas"), kServidorPensionistaPI, campos(true));
    static const Layout<S> outro(QStringLiteral("ServidoresPensionistas"), kServidorPensionista, campos(false));
    return (v == Variante::PI ? pi : outro).line(r);
}

QString RegistroFolhaPagamento(const FolhaPagamento& r, Variante v)
{
    using X = C<FolhaPagamento>;
    using P = FolhaPagamento;
    auto valor = [](sys::Currency P::*m) { return [m](const P& p) { return valorSagres(p.*m); }; };
    static const Layout<P> completo(
        QStringLiteral("FolhaPagamento"), kFolhaPagamento,
        {X::K(1), X::Z(7, 15, "matricula", &P::matricula), X::Z(22, 8, "cd_cargo", &P::cargo), X::Z(30, 11, "num_cpf", &P::cpf),
         X::B(41, 2, "mes_ref", &P::mes), X::B(43, 4, "ano_ref", &P::ano), X::B(47, 1, "tp_folha", &P::tipoFolha),
         X::B(48, 1, "tp_recurso", &P::tipoRecurso), X::Z(49, 16, "venc_base", valor(&P::vencimentoBase)),
         X::Z(65, 16, "rem_total", valor(&P::remTotal)), X::Z(81, 16, "rem_liquida", valor(&P::remLiquida)),
         X::Z(97, 3, "carg_horaria_semanal", &P::cargaHoraria),
         X::Z(100, 16, "base_calculo_prev", valor(&P::baseCalculoPrevidencia)),
         X::Z(116, 16, "desc_previdenciario", valor(&P::descPrevidenciario)),
         X::Z(132, 16, "gratificacoes", valor(&P::gratificacoes)), X::Z(148, 16, "outras_vantagens", valor(&P::outrasVantagens)),
         X::Z(164, 16, "irrf", valor(&P::irrf)), X::Z(180, 16, "outros_descontos", valor(&P::outrosDescontos)),
         X::Z(196, 16, "consignacoes", valor(&P::consignacoes)), X::K(212)});
    static const Layout<P> pe(
        QStringLiteral("FolhaPagamento"), kFolhaPagamentoPE,
        {X::K(1), X::Z(7, 15, "matricula", &P::matricula), X::Z(22, 8, "cd_cargo", &P::cargo), X::Z(30, 11, "num_cpf", &P::cpf),
         X::B(41, 2, "mes_ref", &P::mes), X::B(43, 4, "ano_ref", &P::ano), X::B(47, 1, "tp_folha", &P::tipoFolha),
         X::B(48, 1, "tp_recurso", &P::tipoRecurso), X::Z(49, 3, "carg_horaria_semanal", &P::cargaHoraria),
         X::Z(52, 16, "base_calculo_prev", valor(&P::baseCalculoPrevidencia)),
         X::Z(68, 16, "desc_previdenciario", valor(&P::descPrevidenciario)), X::K(84)});
    return (v == Variante::PE ? pe : completo).line(r);
}

} // namespace courts::sagrespi
