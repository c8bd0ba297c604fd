/*
 * Builds in memory what the tax routines read: bands, events and bonds are set up by the
 * constructor, and a test then adds its own bonds and payroll rows. A test passes the routines the
 * row from atual and the context from ctxDe, together with the tax data in d. A bond lives both in
 * the payroll data t and in d, and vinculo fills the two.
 */
#pragma once
// Hand-built inputs of the tax routines: the published tables of 2024 and
// 2025 and a person with up to two bonds.

#include "ItensFixture.h"
#include "calculation/TabelasImpostos.h"

namespace impostos_teste {

using namespace itens_teste;

const QString kMat2 = QStringLiteral("0000002");

struct FixtureImpostos : Fixture, ::testing::Test
{
    DadosImpostos d;
    // Numbers the bands in insertion order across all versions; CODIGO decides the order of bands
    // with the same lower limit.
    std::int64_t proximaFaixa = 1;

    FixtureImpostos()
    {
        // INSS 01/2024: 1,412.00 / 2,666.68 / 4,000.03 / 7,786.02 at 7.5/9/12/14 %, ceiling 908.86,
        // then the band up to 9,999,999.99 the shipped versions end with.
        inss("2024", "01", "0.00", "1412.00", "7.5", "908.86");
        inss("2024", "01", "1412.01", "2666.68", "9", "908.86");
        inss("2024", "01", "2666.69", "4000.03", "12", "908.86");
        // At 7,786.02 the slices give 105.90 + 112.9212 + 160.002 + 530.0386 = 908.8618, so the
        // ceiling already cuts the amount here.
        inss("2024", "01", "4000.04", "7786.02", "14", "908.86");
        inss("2024", "01", "7786.03", "9999999.99", "14", "908.86");
        // INSS 01/2025: 1,518.00 / 2,793.88 / 4,190.83 / 8,157.41, ceiling 951.63.
        inss("2025", "01", "0.00", "1518.00", "7.5", "951.63");
        inss("2025", "01", "1518.01", "2793.88", "9", "951.63");
        inss("2025", "01", "2793.89", "4190.83", "12", "951.63");
        inss("2025", "01", "4190.84", "8157.41", "14", "951.63");
        inss("2025", "01", "8157.42", "9999999.99", "14", "951.63");

        auto& sb = evento(1, "SB", '+', 'M');
        sb.inss = sb.ir = sb.acumLiquido = true;
        auto& gr = evento(5, "GR", '+', 'M');
        gr.inss = gr.ir = gr.acumLiquido = true;
        auto& in = evento(3, "IN", '-', 'P');
        in.ir = in.acumLiquido = true;
        // DP leaves inss off, yet the thirteenth's own INSS routine takes it as its base.
        auto& dp = evento(8, "DP", '+', 'M');
        dp.ir = dp.acumLiquido = true;
        auto& id = evento(9, "ID", '-', 'P');
        id.ir = id.acumLiquido = true;
        evento(4, "IR", '-', 'P').acumLiquido = true;
        evento(11, "RD", '-', 'P').acumLiquido = true;
        evento(12, "AI", '+', 'M').acumLiquido = true;

        vinculo(kMat, 1, "N");
    }
    // Appends without sorting, so a test can give bands out of order. The returned reference may
    // not survive the next call, which can move the bands.
    LinhaInss& inss(const char* ano, const char* mes, const char* min, const char* max, const char* perc,
                    const char* teto)
    {
        LinhaInss l;
        l.codigo = proximaFaixa++;
        l.anoVirg = QString::fromLatin1(ano);
        l.mesVirg = QString::fromLatin1(mes);
        l.minimo = M(min);
        l.maximo = M(max);
        l.servPerc = M(perc);
        if (teto)
            l.tetoMax = M(teto);
        d.tabelas.inss.push_back(l);
        return d.tabelas.inss.back();
    }
    // Regime '1' is the general one, '2' the own scheme and '3' the optional one. Calling again
    // for the same bond replaces its entry in d, losing flags set on it such as autonomo.
    VinculoImposto& vinculo(const QString& mat, std::int64_t pessoa, const char* inssBruto, char regPrev = '1')
    {
        // A new bond copies the first one's payroll data; an existing one keeps its own, including
        // its person, even if `pessoa` differs.
        if (!t.vinculos.contains(mat)) {
            VinculoItem v = t.vinculos.value(kMat);
            v.matricula = mat;
            v.cdFunciona = pessoa;
            t.vinculos.insert(mat, v);
        }
        VinculoImposto v;
        v.matricula = mat;
        v.cdFunciona = pessoa;
        v.regPrev = QChar(regPrev);
        v.inssBruto2Vinculos = QString::fromLatin1(inssBruto);
        d.vinculos.insert(mat, v);
        // Must follow the insert, so that the index is built with the new bond in place.
        d.indexar();
        return d.vinculos[mat];
    }
    // The row being computed: event `ev`, calculated unless `acao` says otherwise.
    PayRow atual(std::int64_t ev, const char* ano = "2024", const char* mes = "05", char folha = 'N',
                 char acao = 'C', const char* base = "0", const QString& mat = kMat)
    {
        PayRow r;
        r.codigo = 9999;
        r.anoRef = QString::fromLatin1(ano);
        r.mesRef = QString::fromLatin1(mes);
        r.tipoFolha = QChar(folha);
        r.matricula = mat;
        r.cdProvento = ev;
        r.tipoProv = QChar(kDesconto);
        r.acao = QChar(acao);
        r.baseCalculo = M(base);
        return r;
    }
    // Same competence and payroll type as ctx gives, but for the bond `mat`. Register it with
    // vinculo first: the [] lookup would silently add a blank bond for an unknown one.
    ItemContext ctxDe(const QString& mat, const char* ano, const char* mes, char folha)
    {
        ItemContext c = ctx(ano, mes, folha);
        return ItemContext{t, f, t.vinculos[mat], c.ano, c.mes, c.tipoFolha, c.usuario, c.hoje};
    }
};

} // namespace impostos_teste
