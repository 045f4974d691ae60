#!/usr/bin/env python3
"""Schreibt das Detektionsmodell so um, dass ONNX Runtime es in einem Stück rechnen kann.

Der Export zerlegt jede Aktivierung in Add, Clip, Mul und Div und hängt vor und nach ihr eine
Multiplikation und Addition mit je einer Zahl an (lernbarer affiner Block). Diese Knoten passen
nicht in ONNX Runtimes Blockformat für Faltungen: vor und nach jedem wird umsortiert. Umgeschrieben
rechnet die Detektion auf einem Kern rund ein Viertel kürzer. Jede Umformung ist exakt, nur die
Reihenfolge der Rundung ändert sich:
- eine Zahl mal der Ausgabe einer Faltung plus eine Zahl: in Gewichte und Bias der Faltung;
- x · clip(x + 3, 0, 6) / 6: HardSigmoid(x) · x, das ONNX Runtime als HardSwish in die Faltung
  davor zieht;
- eine Zahl mal einer Aktivierung plus eine Zahl vor 1×1-Faltungen ohne Rand: in deren Gewichte;
  vor anderen Faltungen (ihr Rand ist null, nicht die verschobene Null): eine BatchNormalization,
  die im Blockformat rechnet;
- Bias und BatchNormalization nach einer transponierten Faltung: in deren Gewichte und Bias.

Aufruf: detektionsmodell.py <Modell> <Ziel>
"""

import sys

import numpy as np
import onnx
from onnx import helper, numpy_helper


class Graph:
    def __init__(self, modell):
        self.g = modell.graph
        self.werte = {}
        for k in self.g.node:
            if k.op_type == "Constant":
                self.werte[k.output[0]] = numpy_helper.to_array(k.attribute[0].t)
        for i in self.g.initializer:
            self.werte[i.name] = numpy_helper.to_array(i)

    def verbraucher(self, name):
        """Die Knoten, die `name` lesen; None steht für einen Ausgang des Modells."""
        knoten = [k for k in self.g.node if name in k.input]
        return knoten + [None] * sum(o.name == name for o in self.g.output)

    def einziger_verbraucher(self, name, art):
        v = self.verbraucher(name)
        return v[0] if len(v) == 1 and v[0] is not None and v[0].op_type == art else None

    def zahl(self, name):
        w = self.werte.get(name)
        return float(w.ravel()[0]) if w is not None and w.size == 1 else None

    def konstante(self, name, wert):
        while name in self.werte:
            name += "_"
        wert = np.asarray(wert, dtype=np.float32)
        self.g.initializer.append(numpy_helper.from_array(wert, name))
        self.werte[name] = wert
        return name

    def entferne(self, *knoten):
        for k in knoten:
            self.g.node.remove(k)

    def setze_ein(self, vor, *neue):
        stelle = list(self.g.node).index(vor)
        for i, k in enumerate(neue):
            self.g.node.insert(stelle + i, k)


def attribute(knoten):
    return {a.name: helper.get_attribute_value(a) for a in knoten.attribute}


def affin(g, mul, x):
    """`mul` = x · Zahl, gelesen nur von einem Add mit einer Zahl: (add, faktor, summand)."""
    faktor = [g.zahl(i) for i in mul.input if i != x]
    add = g.einziger_verbraucher(mul.output[0], "Add")
    if len(faktor) != 1 or faktor[0] is None or add is None:
        return None
    summand = [g.zahl(i) for i in add.input if i != mul.output[0]]
    if len(summand) != 1 or summand[0] is None:
        return None
    return add, faktor[0], summand[0]


def gewichte(g, faltung):
    w = g.werte[faltung.input[1]]
    achse = 1 if faltung.op_type == "ConvTranspose" else 0  # Achse der Ausgabekanäle
    bias = g.werte[faltung.input[2]] if len(faltung.input) > 2 else np.zeros(w.shape[achse], np.float32)
    return w, bias


def setze_gewichte(g, faltung, w, bias):
    faltung.input[1] = g.konstante(faltung.name + "_gefaltet_w", w)
    b = g.konstante(faltung.name + "_gefaltet_b", bias)
    if len(faltung.input) > 2:
        faltung.input[2] = b
    else:
        faltung.input.append(b)


def affin_in_faltung(g):
    n = 0
    for faltung in [k for k in g.g.node if k.op_type == "Conv"]:
        mul = g.einziger_verbraucher(faltung.output[0], "Mul")
        treffer = affin(g, mul, faltung.output[0]) if mul is not None else None
        if treffer is None:
            continue
        add, faktor, summand = treffer
        w, bias = gewichte(g, faltung)
        setze_gewichte(g, faltung, w * faktor, bias * faktor + summand)
        faltung.output[0] = add.output[0]
        g.entferne(mul, add)
        n += 1
    return n


def hardswish(g):
    n = 0
    for add in [k for k in g.g.node if k.op_type == "Add"]:
        x = [i for i in add.input if g.zahl(i) != 3.0]
        if len(add.input) != 2 or len(x) != 1:
            continue
        x = x[0]
        clip = g.einziger_verbraucher(add.output[0], "Clip")
        if clip is None or g.zahl(clip.input[1]) != 0.0 or g.zahl(clip.input[2]) != 6.0:
            continue
        mul = g.einziger_verbraucher(clip.output[0], "Mul")
        if mul is None or x not in mul.input:
            continue
        div = g.einziger_verbraucher(mul.output[0], "Div")
        if div is None or g.zahl(div.input[1]) != 6.0:
            continue
        aus = div.output[0]
        g.setze_ein(add,
                    helper.make_node("HardSigmoid", [x], [aus + "_hs"], name=aus + "_hs", alpha=1 / 6, beta=0.5),
                    helper.make_node("Mul", [x, aus + "_hs"], [aus], name=aus + "_mul"))
        g.entferne(add, clip, mul, div)
        n += 1
    return n


def affin_vor_faltungen(g):
    eingefaltet = normiert = 0
    for mul in [k for k in g.g.node if k.op_type == "Mul"]:
        x = [i for i in mul.input if g.zahl(i) is None]
        treffer = affin(g, mul, x[0]) if len(x) == 1 else None
        if treffer is None:
            continue
        add, faktor, summand = treffer
        faltungen = g.verbraucher(add.output[0])
        if not faltungen or any(f is None or f.op_type != "Conv" for f in faltungen):
            continue
        if all(g.werte[f.input[1]].shape[2:] == (1, 1) and attribute(f).get("group", 1) == 1
               and not any(attribute(f).get("pads", [0])) for f in faltungen):
            for f in faltungen:
                w, bias = gewichte(g, f)
                setze_gewichte(g, f, w * faktor, bias + summand * w.sum(axis=(1, 2, 3)))
                f.input[0] = x[0]
            g.entferne(mul, add)
            eingefaltet += 1
            continue
        f = faltungen[0]
        kanaele = g.werte[f.input[1]].shape[1] * attribute(f).get("group", 1)
        aus = add.output[0]
        eingaben = [x[0]] + [g.konstante(aus + "_bn_" + s, np.full(kanaele, v))
                             for s, v in (("faktor", faktor), ("summand", summand), ("mittel", 0.0), ("varianz", 1.0))]
        g.setze_ein(mul, helper.make_node("BatchNormalization", eingaben, [aus], name=aus + "_bn", epsilon=0.0))
        g.entferne(mul, add)
        normiert += 1
    return eingefaltet, normiert


def transponierte_faltungen(g):
    n = 0
    for faltung in [k for k in g.g.node if k.op_type == "ConvTranspose"]:
        if attribute(faltung).get("group", 1) != 1:
            continue
        w, bias = gewichte(g, faltung)
        aus = faltung.output[0]
        add = g.einziger_verbraucher(aus, "Add")
        weitere = [i for i in add.input if i != aus] if add is not None else []
        if len(weitere) == 1 and weitere[0] in g.werte and g.werte[weitere[0]].size in (1, bias.size):
            bias = bias + g.werte[weitere[0]].reshape(-1)
            g.entferne(add)
            aus = add.output[0]
        bn = g.einziger_verbraucher(aus, "BatchNormalization")
        if bn is not None:
            gamma, beta, mittel, varianz = (g.werte[i] for i in bn.input[1:5])
            a = gamma / np.sqrt(varianz + attribute(bn).get("epsilon", 1e-5))
            w, bias = w * a[None, :, None, None], (bias - mittel) * a + beta
            g.entferne(bn)
            aus = bn.output[0]
        if aus == faltung.output[0]:
            continue
        setze_gewichte(g, faltung, w, bias)
        faltung.output[0] = aus
        n += 1
    return n


def main():
    quelle, ziel = sys.argv[1:3]
    modell = onnx.load(quelle)
    g = Graph(modell)
    vorher = len(g.g.node)
    a = affin_in_faltung(g)
    h = hardswish(g)
    e, b = affin_vor_faltungen(g)
    t = transponierte_faltungen(g)
    onnx.checker.check_model(modell)
    onnx.save(modell, ziel)
    print(f"Detektionsmodell: {a} affine Blöcke in Faltungen, {h} HardSwish, {e} vor 1×1-Faltungen "
          f"eingefaltet, {b} als BatchNormalization, {t} transponierte Faltungen; "
          f"{vorher} → {len(g.g.node)} Knoten")


if __name__ == "__main__":
    main()
