# Units of lumo/algebra (paths relative to this file).
target_sources(lumo PRIVATE
)
