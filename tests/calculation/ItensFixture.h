#pragma once
// Hand-built inputs of the item routines: registers, a bond and its pay rows.

#include "calculation/ItensFolha.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace calculation;
using sys::Currency;

namespace itens_teste {

inline Currency M(const char* v) { return *Currency::parse(QString::fromLatin1(v)); }

const QString kMat = QStringLiteral("0000001");

struct Fixture
{
    TabelasItens t;
    FolhasItens f;
    std::int64_t proximo = 100;

    Fixture()
    {
        t.configuracao.salBase = "01";
        t.configuracao.tipoBaseOutra = "01";
        t.configuracao.falta = "01";
        VinculoItem v;
        v.matricula = kMat;
        v.cdFunciona = 1;
        v.regPrev = '1';
        v.cargo = 70;
        v.horasTrab = 150;
        t.vinculos.insert(kMat, v);
        t.salarioCargo.insert(70, M("1800"));
    }
    EventoItem& evento(std::int64_t cod, const char* cprov, char tipo, char op)
    {
        EventoItem e;
        e.codigo = cod;
        e.cprov = QString::fromLatin1(cprov);
        e.tipo = QChar(tipo);
        e.operacao = QChar(op);
        return *t.eventos.insert(cod, e);
    }
    PayRow& linha(const char* ano, const char* mes, char folha, std::int64_t evento, const char* base,
                  const char* qtd, const char* pro, const char* dsp, const QString& mat = kMat)
    {
        PayRow r;
        r.codigo = proximo++;
        r.anoRef = QString::fromLatin1(ano);
        r.mesRef = QString::fromLatin1(mes);
        r.tipoFolha = QChar(folha);
        r.matricula = mat;
        r.cdProvento = evento;
        r.cprov = t.eventos.value(evento).cprov;
        r.operacao = t.eventos.value(evento).operacao;
        const bool credito = t.eventos.value(evento).tipo == QLatin1Char('+');
        r.tipoProv = QChar(credito ? kProvento : kDesconto);
        r.baseCalculo = M(base);
        r.quantidade = M(qtd);
        if (pro)
            r.vlTotalPro = M(pro);
        if (dsp)
            r.vlTotalDsp = M(dsp);
        auto& v = f.porMatricula[mat];
        v.push_back(r);
        return v.back();
    }
    ItemContext ctx(const char* ano = "2024", const char* mes = "05", char folha = 'N')
    {
        return ItemContext{t, f, t.vinculos[kMat], QString::fromLatin1(ano), QString::fromLatin1(mes), QChar(folha),
                           QStringLiteral("ADMIN"), QDate(2024, 5, 31)};
    }
};

} // namespace itens_teste
