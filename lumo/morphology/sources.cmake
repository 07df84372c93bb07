# Units of lumo/morphology (paths relative to this file).
